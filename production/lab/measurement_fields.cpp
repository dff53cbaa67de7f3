/*
 * Reads the field definitions of a laboratory test from the database into plain objects and
 * answers two questions about which kinds of field a test has. Load_Msr_Fields fills one sub-tab's
 * list, and Find_Msr_Field then searches that list without going back to the database. The control
 * pointers and result values of the loaded objects keep their defaults, to be filled in later.
 */
#include "production/lab/measurement_fields.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

void Load_Msr_Fields(int testId, int subSample, TMsrFieldList& fields) {
    fields.clear();
    // The field id settles the order between fields with the same MDF_FLD_ORDER, so the layout
    // comes out the same on each load.
    auto q = Open_Sql(QStringLiteral("SELECT * FROM XQ_MSR_DEF WHERE MDF_TEST_ID = :t AND MDF_MULTIPLE = :m "
                                     "ORDER BY MDF_FLD_ORDER, MDF_FLD_ID"),
                      {{"t", testId}, {"m", subSample == 0 ? QStringLiteral("F") : QStringLiteral("T")}});
    auto i = [&](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    auto s = [&](const char* name) { return q->FieldByName(QLatin1String(name)).AsString().trimmed(); };
    auto d = [&](const char* name) { return q->FieldByName(QLatin1String(name)).AsFloat(); };
    for (; !q->Eof(); q->Next()) {
        TMDF_FLD_OBJ f;
        f.FLD_TEST_ID = i("MDF_TEST_ID");
        f.FLD_Sub_SAmple = subSample;
        f.FLD_Id = i("MDF_FLD_ID");
        f.FLD_MSR_Type = i("MDF_FLD_MSR_TYPE");
        f.FLD_DESC = s("MDF_FLD_DESC");
        f.FLD_LABEL = s("MDF_FLD_LABEL");
        f.FLD_HINT = s("MDF_FLD_HINT");
        f.FLD_POS_TOP = i("MDF_FLD_POS_TOP");
        f.FLD_POS_LEFT = i("MDF_FLD_POS_LEFT");
        f.FLD_HEIGHT = i("MDF_FLD_HEIGHT");
        f.FLD_LENGTH = i("MDF_FLD_LENGTH");
        f.Fld_Lbl_Pos_Top = i("MDF_FLD_LBL_POS_TOP");
        f.Fld_Lbl_Pos_Left = i("MDF_FLD_LBL_POS_LEFT");
        f.Fld_Lbl_Height = i("MDF_FLD_LBL_HEIGHT");
        f.Fld_Lbl_Width = i("MDF_FLD_LBL_LENGTH");
        f.FLD_COLOR = i("MDF_FLD_COLOR");
        // Negative font numbers become 0, the first font of the list, so they cannot serve as a
        // negative index.
        f.Fld_Font = std::max(i("MDF_FLD_FONT"), 0);
        f.Fld_Lbl_Font = std::max(i("MDF_FLD_LBL_FONT"), 0);
        f.FLD_TYPE = i("MDF_FLD_TYPE");
        f.Slct_Tbl = i("MDF_SLCT_TBL");
        f.CHECK = s("MDF_CHECK");
        f.INPUT = s("MDF_INPUT");
        f.BATCH_OPER = i("MDF_BATCH_OPER");
        f.EXCEL_POS_INPUT = s("MDF_EXCEL_POS_INPUT");
        f.EXCEL_POS_CHECK = s("MDF_EXCEL_POS_CHECK");
        f.EXCEL_POS_Def = s("MDF_EXCEL_POS_DEF_VAL");
        f.RANGE_MIN = d("MDF_FLD_RANGE_MIN");
        f.RANGE_MAX = d("MDF_FLD_RANGE_MAX");
        // The position in this list, not the stored MDF_FLD_ORDER: stored orders 10, 20, 20 become
        // 0, 1, 2, without gaps or ties.
        f.FLD_ORDER = int(fields.size());
        f.DEF_VAL = d("MDF_DEF_VAL");
        f.DEF_VAL_TBL = i("MDF_DEF_VAL_TBL");
        f.Def_Val_Fld_Name = s("MDF_DEF_VAL_FLD_NAME");
        f.Def_Params = s("MDF_DEF_PARAMS");
        f.Right_To_Left = s("MDF_RIGHT_TO_LEFT");
        fields.push_back(std::move(f));
    }
}

// Returns a pointer into the vector itself. It stops being valid when the list is loaded again or
// grows, so it should not be kept across either.
TMDF_FLD_OBJ* Find_Msr_Field(TMsrFieldList& fields, int fieldId) {
    for (TMDF_FLD_OBJ& f : fields)
        if (f.FLD_Id == fieldId)
            return &f;
    return nullptr;
}

// Rows with no MDF_MULTIPLE count as shown. They need the IS NULL test because in SQL a comparison
// of NULL with 'R' is not true and would drop them.
bool Test_Has_Shown_Fields(int testId) {
    return !Open_Sql(QStringLiteral("SELECT MDF_FLD_ID FROM XQ_MSR_DEF WHERE MDF_TEST_ID = :t AND "
                                    "(MDF_MULTIPLE IS NULL OR MDF_MULTIPLE <> 'R')"),
                     {{"t", testId}})
                ->Eof();
}

// Here a row without MDF_MULTIPLE does not count, which agrees with Load_Msr_Fields: for position
// 0 it loads only rows marked "F".
bool Test_Has_General_Fields(int testId) {
    return !Open_Sql(QStringLiteral(
                         "SELECT MDF_FLD_ID FROM XQ_MSR_DEF WHERE MDF_TEST_ID = :t AND MDF_MULTIPLE = 'F'"),
                     {{"t", testId}})
                ->Eof();
}
