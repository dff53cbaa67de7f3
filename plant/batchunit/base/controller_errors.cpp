/*
 * Looks up a controller error code in the error table and gathers its text and optional fields
 * into one value. Without a line for the code it returns at once, with the other fields left at
 * their defaults.
 */
#include "plant/batchunit/base/controller_errors.h"

#include "core/values/value_readers.h"

ControllerErrorLine Read_Controller_Error(int errorTable, int code) {
    ControllerErrorLine line;
    QString data;
    line.found = Get_Val_Row(errorTable, code, line.desc, data);
    if (!line.found)
        return line;
    // Find_Val_Fld asks without reporting: a line without the field is an ordinary case here.
    const QString color = QStringLiteral("Error_Color"), xjt = QStringLiteral("XJT_CODE"),
                  cont = QStringLiteral("CONTINUE");
    if (Find_Val_Fld(errorTable, code, color) >= 0)
        Get_Val_Fld_Int(errorTable, code, color, line.color);
    // An XJT_CODE of 0 still sets hasXjtCode, which keeps it apart from a line without the field.
    if (Find_Val_Fld(errorTable, code, xjt) >= 0) {
        line.hasXjtCode = true;
        Get_Val_Fld_Int(errorTable, code, xjt, line.xjtCode);
        if (Find_Val_Fld(errorTable, code, cont) >= 0)
            Get_Val_Fld_Bool(errorTable, code, cont, line.continues);
    }
    return line;
}
