#pragma once
// Typed settings: one accessor per ini key, grouped by section, each with its type and its default,
// read through the ini cache (ini.h). A key is spelled in this one place; code asks
// ini::concrete::plant() instead of repeating a section and a key. A value that is missing or not of
// the key's type reads as the default, without a message; reported() gives the message as well.
//
// Sections and keys compare without case in the cache, so the spelling here is the one the installation
// files are documented with. Every kind also offers the value as stored (text(): "*" when not set),
// whether it is set at all, and a write of the key (store(), through Put_INI).

#include <QString>

// A whole number: the value without blanks, in base 10.
struct IniInt {
    const char* section;
    const char* key;
    int defaultValue;
    int operator()() const;
    // The same value; a set value that is not a number is reported (once per read) before the default.
    int reported() const;
    QString text() const;
    bool isSet() const;
    void store(const QString& value) const;
};

// What a flag's text means.
enum class IniFlagForm {
    Letter,   // the first character: T, t or 1 is true, F, f or 0 false, anything else the default
    TrueWord, // "TRUE" in any case, blanks around it ignored; any other set value is false
    TOnly,    // "T" in any case, blanks around it ignored; any other set value is false
};

// A yes/no setting; "*" (not set) reads as the default in every form.
struct IniFlag {
    const char* section;
    const char* key;
    bool defaultValue;
    IniFlagForm form = IniFlagForm::Letter;
    bool operator()() const;
    // The Letter reading, with a message when a set value is none of its letters.
    bool reported() const;
    QString text() const;
    bool isSet() const;
    void store(const QString& value) const;
};

enum class IniTrim { Trimmed, AsStored };

// A text; the default when the value is "*" (not set). Trimmed of blanks unless AsStored.
struct IniString {
    const char* section;
    const char* key;
    const char* defaultValue = "*";
    IniTrim trim = IniTrim::Trimmed;
    QString operator()() const;
    QString text() const;
    bool isSet() const;
    void store(const QString& value) const;
};

// A number that may have a fraction, with "." or "," before it; the default when not a number.
struct IniReal {
    const char* section;
    const char* key;
    double defaultValue;
    double operator()() const;
    QString text() const;
    bool isSet() const;
    void store(const QString& value) const;
};

namespace ini {

namespace general {
// This station's branch; 0 when not set or not a number.
inline constexpr IniInt branch{"GENERAL", "BRANCH", 0};
// The company this installation works for (invoices, charge orders, installments, stock).
inline constexpr IniInt company{"GENERAL", "COMPANY", 0};
// The plant a typed plant text means when it is not a number (item cost).
inline constexpr IniInt plantDefault{"GENERAL", "PLANT_DEFAULT", 1};
// The item code installment plans charge their payments under.
inline constexpr IniString installmentItem{"GENERAL", "INSTALLMENT_ITEM"};
// The folder the charge orders form writes its bank files to.
inline constexpr IniString msvDir{"GENERAL", "MSV_DIR"};
// The caption a lookup box shows when nothing is selected.
inline constexpr IniString emptySelect{"GENERAL", "Empty_Select", "*", IniTrim::AsStored};
// The customer type a new invoice header takes when the account has none; empty when not set.
inline constexpr IniString defCustType{"GENERAL", "Def_Cust_Type", ""};
// The accounts column the periodic invoice run sorts customers by.
inline constexpr IniString invoiceSortFieldName{"GENERAL", "INVOICE_SORT_FIELD_NAME", "*", IniTrim::AsStored};
// The printer deposit slips go to.
inline constexpr IniString depositPrinter{"GENERAL", "DEPOSIT_PRINTER", "*", IniTrim::AsStored};
// The program that prints the reports designed outside, relative to the program folder.
inline constexpr IniString outsideReportProgram{"GENERAL", "OUTSIDE_REPORT_PROGRAM"};
// The code that lets the updater in.
inline constexpr IniString updaterAccessCode{"GENERAL", "UPDATER_ACCESS_CODE", "vorn6137", IniTrim::AsStored};
// "TRUE" lets the design keys open the form designer.
inline constexpr IniString designKeyMode{"GENERAL", "Design_Key_Mode", "*", IniTrim::AsStored};
// The widget style of the program.
inline constexpr IniString styleName{"GENERAL", "STYLE_NAME"};
// The installation root the local database lies below.
inline constexpr IniString root{"GENERAL", "ROOT"};
// Days added to the database's day numbers.
inline constexpr IniInt dbDateOffset{"GENERAL", "Db_Date_Offset", 0};
// The file of connection parameters.
inline constexpr IniString dbDef{"GENERAL", "db_def", "*", IniTrim::AsStored};
// The file of SQL translations.
inline constexpr IniString dbSqlTrn{"GENERAL", "db_Sql_Trn", "*", IniTrim::AsStored};
// The decimal separator SQL texts are written with.
inline constexpr IniString decimalSeparator{"GENERAL", "DECIMALSEPERATOR", ".", IniTrim::AsStored};
// The character that stands for a quote in stored SQL texts.
inline constexpr IniString geresh{"GENERAL", "GERESH", "*", IniTrim::AsStored};
// The main menu runs down the side instead of across the top.
inline constexpr IniFlag mainMenuVertical{"GENERAL", "MAIN_MENU_VERTICAL", false};
// Forms get the modern font and controls.
inline constexpr IniFlag modernize{"GENERAL", "MODERNIZE", false};
// The dispatch board builds the new main menu.
inline constexpr IniFlag newMainMenu{"GENERAL", "NEW_MAIN_MENU", false};
// The font modernized forms use.
inline constexpr IniString fontName{"GENERAL", "FONT_NAME"};
// This station's terminal number; requests made before a login carry it.
inline constexpr IniInt terminal{"GENERAL", "Terminal", 0};
// The folder PDF files were last saved to.
inline constexpr IniString lastSavePdfLocation{"GENERAL", "SET_LAST_SAVE_PDF_LOCATION"};
// The view table of the walk-in customers list.
inline constexpr IniString walkinCusViewTbl{"GENERAL", "Walkin_cus_View_Tbl", "*", IniTrim::AsStored};
// The docket recalculation asks for a customer range.
inline constexpr IniFlag customerRangeInShipDockCalculation{
    "GENERAL", "CUSTOMER_RANGE_IN_SHIP_DOCK_CALCULATION", false, IniFlagForm::TrueWord};
// "TRUE": the docket recalculation starts with the current month instead of the previous one.
inline constexpr IniString calcShipDockCurrentMonth{"GENERAL", "CALC_SHIP_DOCK_CURRENT_MONTH", "*",
                                                    IniTrim::AsStored};
// Which moment a new price index value is dated at.
inline constexpr IniString indexJustification{"GENERAL", "INDEX_JUSTIFICATION", "*", IniTrim::AsStored};
// The shared ini file that holds what this one lacks.
inline constexpr IniString publicIni{"GENERAL", "PUBLIC_INI"};
// The folder of the menu pictures.
inline constexpr IniString menuPicDir{"GENERAL", "MENU_PIC_DIR", "*", IniTrim::AsStored};
// Trucks are not scheduled by work plan.
inline constexpr IniFlag disableTruckScheduling{"GENERAL", "DISABLE_TRUCK_SCHEDULING", true};
// Set when the plant cycle runs as a mail test.
inline constexpr IniString testMail{"GENERAL", "TestMail"};
// The folder imported order files are kept in.
inline constexpr IniString backupDir{"GENERAL", "BACKUP_DIR"};
// The file the settings read are dumped to.
inline constexpr IniString iniDump{"GENERAL", "INI_DUMP"};
// The separator between the parts of generated item codes.
inline constexpr IniString itemGenerateDefStr{"GENERAL", "ITEM_GENERATE_DEF_STR", "*", IniTrim::AsStored};
// The encoding XML exports declare.
inline constexpr IniString xmlEncoding{"GENERAL", "XML_ENCODING"};
// A value starting with "T" opens reports in the designer.
inline constexpr IniString designMode{"GENERAL", "DESIGN_MODE"};
// The printer documents go to when their own setting names none.
inline constexpr IniString defaultPrinter{"GENERAL", "DEFAULT_PRINTER"};
// The folder of the report layouts.
inline constexpr IniString repDir{"GENERAL", "Rep_Dir"};
// The program batch operations run.
inline constexpr IniString batchCommand{"GENERAL", "Batch_command"};
// The folder batch operation files are written to.
inline constexpr IniString batchLocation{"GENERAL", "Batch_Location"};
// The function key that opens a lookup.
inline constexpr IniString selectKey{"GENERAL", "Select_Key", "*", IniTrim::AsStored};
// The file of extra fonts the program loads.
inline constexpr IniString fontFile{"GENERAL", "Font_File", "*", IniTrim::AsStored};
// The file of keyboard shortcuts.
inline constexpr IniString shortcutFile{"GENERAL", "Shortcut_file", "*", IniTrim::AsStored};
} // namespace general

namespace concrete {
// This installation's plant; 0 at head office.
inline constexpr IniInt plant{"CONCRETE", "PLANT", 0};
// The plant the contracts list prices at when a line and the typed box name none.
inline constexpr IniInt plantDefault{"CONCRETE", "PLANT_DEFAULT", 1};
// The dispatcher this station works as.
inline constexpr IniInt dispatcher{"CONCRETE", "DISPATCHER", 0};
// The cubic metres a truck carries, for trip counts; fractions allowed.
inline constexpr IniReal avarageTruckSize{"CONCRETE", "AVARAGE_TRUCK_SIZE", 9};
// The view table of app orders; the board shows its buttons when set.
inline constexpr IniInt appOrderViewTbl{"CONCRETE", "APP_ORDER_VIEW_TBL", 0};
// The view table of the new orders list; the board shows its order buttons when set.
inline constexpr IniInt dispCorderViewTblNew{"CONCRETE", "DISP_CORDER_VIEW_TBL_NEW", 0};
// The view table of a customer's previous orders.
inline constexpr IniInt prevOrderViewTbl{"CONCRETE", "PREV_ORDER_VIEW_TBL", 0};
// The folder regional orders are exchanged through.
inline constexpr IniString commDir{"CONCRETE", "COMM_DIR", "*", IniTrim::AsStored};
// The status file of the regional exchange.
inline constexpr IniString commStatFile{"CONCRETE", "Comm_Stat_File", "*", IniTrim::AsStored};
// The docket view shows the button that sends a docket to priority.
inline constexpr IniFlag showSendShdToPriorityButton{"CONCRETE", "SHOW_SEND_SHD_TO_PRIORITY_BUTTON", false};
// The plant and batch unit of the mix design a batching run uses.
inline constexpr IniInt mixPlant{"CONCRETE", "MIX_PLANT", 0};
inline constexpr IniInt mixBatchUnit{"CONCRETE", "MIX_BATCH_UNIT", 0};
// The export definition of receipts sent to head office.
inline constexpr IniInt rcptXmlE{"CONCRETE", "Rcpt_XML_E", 0};
// The font size of the manual weights form.
inline constexpr IniInt font1Size{"CONCRETE", "FONT1_SIZE", 8};
// The folder the plant imports head office files from by itself.
inline constexpr IniString autoImportDir{"CONCRETE", "AUTO_IMPORT_DIR"};
// "R..." shows gradations as remaining, otherwise as passing.
inline constexpr IniString defaultGradationView{"CONCRETE", "DEFAULT_GRADATION_VIEW", "*", IniTrim::AsStored};
// The view table of raw material test results.
inline constexpr IniInt rawTestResViewTbl{"CONCRETE", "RAW_TEST_RES_View_Tbl", 0};
// The view table of grading curve definitions.
inline constexpr IniInt grdSpecViewTbl{"CONCRETE", "GRD_SPEC_View_Tbl", 0};
// The input masks of the two info fields of supplier dockets.
inline constexpr IniString spdInfoFld1Mask{"CONCRETE", "SPD_INFO_FLD1_MASK"};
inline constexpr IniString spdInfoFld2Mask{"CONCRETE", "SPD_INFO_FLD2_MASK"};
// Sites may have destinations of their own.
inline constexpr IniFlag systemAllowsDestinations{"CONCRETE", "SYSTEM_ALLOWS_DESTINATIONS", false};
} // namespace concrete

namespace truckServer {
// This truck client's number at the truck server.
inline constexpr IniString clientId{"TR_SRVR", "CLIENT_ID", "1"};
// The truck server's address.
inline constexpr IniString serverIp{"TR_SRVR", "SERVER_IP", "127.0.0.1"};
} // namespace truckServer

namespace qcs {
// "T": workbooks in the lab folder may be opened with their macros.
inline constexpr IniFlag trustWorkbooks{"XJT_QCS", "TRUST_WORKBOOKS", false, IniFlagForm::TOnly};
// The folder of the lab's test workbooks.
inline constexpr IniString excelDir{"XJT_QCS", "EXCEL_DIR"};
} // namespace qcs

} // namespace ini
