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
#include <optional>

// A whole number: the value without blanks, in base 10.
struct IniInt {
    const char* section;
    const char* key;
    int defaultValue;
    int operator()() const;
    // The same value; a set value that is not a number is reported (once per read) before the default.
    int reported() const;
    // The value when it is a whole number; otherwise the caller's fallback (a run-time value, such as
    // the setting a "to" key defaults to).
    int valueOr(int fallback) const;
    // The value when it is a whole number; otherwise nothing, after the same message as reported().
    std::optional<int> checked() const;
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
    // The value read as a whole number: a fraction or a text reads as the default, cut to a whole number.
    int whole() const;
    QString text() const;
    bool isSet() const;
    void store(const QString& value) const;
};

// A key of a family whose section or key carries a unit's number or a name in place of "%1"
// (TIRIS%1/Port, GENERAL/INSTALLMENT_BRANCH_%1): read and written for one member.
struct IniFamily {
    const char* section;
    const char* key;
    QString sectionOf(const QString& member) const;
    QString keyOf(const QString& member) const;
    // As stored; "*" when not set.
    QString text(const QString& member) const;
    // The value when it is a whole number, otherwise the caller's fallback.
    int valueOr(const QString& member, int fallback) const;
    void store(const QString& member, const QString& value) const;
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
// The code that lets the updater in (shipped in the installation's ini); none when not set.
inline constexpr IniString updaterAccessCode{"GENERAL", "UPDATER_ACCESS_CODE", "", IniTrim::AsStored};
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
// Set (two characters or more) when the plant cycle runs as a mail test; empty when not set.
inline constexpr IniString testMail{"GENERAL", "TestMail", ""};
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
// Invoices, receipts, deposits and collection.
inline constexpr IniInt cashClosingBranch{"GENERAL", "Cash_Closing_BRANCH", 0};
inline constexpr IniInt chargeTblView{"GENERAL", "Charge_Tbl_View", 0};
inline constexpr IniInt deleteStandingOrderStatus{"GENERAL", "DELETE_STANDING_ORDER_STATUS", 19};
inline constexpr IniInt depositCopies{"GENERAL", "DEPOSIT_COPIES", 1};
inline constexpr IniInt depositslinesViewTbl{"GENERAL", "DepositsLines_view_TBL", 20031};
inline constexpr IniInt depositViewTblTo{"GENERAL", "Deposit_view_TBL_To", 0};
inline constexpr IniInt depositViewTbl{"GENERAL", "Deposit_view_TBL", 20030};
inline constexpr IniInt displayFactor{"GENERAL", "Display_Factor", 100};
inline constexpr IniInt invoiceslinesViewTbl{"GENERAL", "InvoicesLines_view_TBL", 0};
inline constexpr IniInt invoicesViewTblTo{"GENERAL", "Invoices_view_TBL_To", -1};
inline constexpr IniInt invoicesViewTbl{"GENERAL", "Invoices_view_TBL", 0};
inline constexpr IniInt lienOperViewTbl{"GENERAL", "Lien_Oper_View_TBL", 0};
inline constexpr IniInt lienViewTbl{"GENERAL", "Lien_View_TBL", 0};
inline constexpr IniInt paymentTypesTbl{"GENERAL", "Payment_Types_TBL", 131};
inline constexpr IniInt receiptslinesViewTbl{"GENERAL", "ReceiptsLines_view_TBL", 0};
inline constexpr IniInt receiptsViewTblTo{"GENERAL", "Receipts_view_TBL_To", 0};
inline constexpr IniInt receiptsViewTbl{"GENERAL", "Receipts_view_TBL", 0};
// The shared runtime: database, logging, forms, money rules.
inline constexpr IniInt fontSize{"GENERAL", "FONT_SIZE", 10};
inline constexpr IniFlag govApprovalActive{"GENERAL", "Gov_Approval_Active", false};
inline constexpr IniInt govApprovalMinAmount{"GENERAL", "Gov_Approval_Min_Amount", 0};
inline constexpr IniFlag keyboardSwitchXkb{"GENERAL", "KEYBOARD_SWITCH_XKB", false};
inline constexpr IniInt logHistory{"GENERAL", "LOG_HISTORY", 30};
inline constexpr IniInt logMaxLines{"GENERAL", "LOG_MAX_LINES", 150000};
inline constexpr IniInt logTrimExtraPercent{"GENERAL", "LOG_TRIM_EXTRA_PERCENT", 15};
inline constexpr IniInt numberOfDaysForDepositAckWalkin{"GENERAL", "NUMBER_OF_DAYS_FOR_DEPOSIT_ACK_WALKIN",
                                                        -1};
inline constexpr IniInt numberOfDaysForDepositAck{"GENERAL", "NUMBER_OF_DAYS_FOR_DEPOSIT_ACK", 3};
inline constexpr IniInt sqlCommandTimeout{"GENERAL", "SQL_COMMAND_TIMEOUT", 30};
inline constexpr IniInt tablesErrorOnThread{"GENERAL", "Tables error on thread", 9999};
inline constexpr IniInt tablesError{"GENERAL", "Tables error", 9999};
// Accounts, sites, contracts, prices and quotes.
inline constexpr IniFlag addAllSitesRelationForMain{"GENERAL", "ADD_ALL_SITES_RELATION_FOR_MAIN", false};
inline constexpr IniInt contractsViewTbl{"GENERAL", "Contracts_View_Tbl", 75000};
inline constexpr IniInt counterPlantDef{"GENERAL", "COUNTER_PLANT_DEF", -1};
inline constexpr IniInt custComplaintExportXml{"GENERAL", "CUST_COMPLAINT_EXPORT_XML", 0};
inline constexpr IniInt defaultState{"GENERAL", "DEFAULT_STATE", 0};
inline constexpr IniInt defTransContract{"GENERAL", "DEF_TRANS_CONTRACT", 1};
inline constexpr IniInt priceListViewTbl{"GENERAL", "Price_List_View_Tbl", 75010};
inline constexpr IniInt priceModifDetViewTbl{"GENERAL", "Price_Modif_Det_View_tbl", 710};
inline constexpr IniInt priceModifViewTbl{"GENERAL", "Price_Modif_View_Tbl", 700};
inline constexpr IniInt transContractPrintTbl{"GENERAL", "TRANS_CONTRACT_PRINT_TBL", 0};
// The dispatch board and planning.
inline constexpr IniInt downtonsAlarm{"GENERAL", "DOWNTONS_ALARM", 1};
inline constexpr IniInt msgConfirmation{"GENERAL", "MSG_CONFIRMATION", 0};
inline constexpr IniInt tblViewMsg{"GENERAL", "Tbl_View_Msg", 0};
// Dockets: views, changes and samples.
inline constexpr IniFlag disableShdManagement{"GENERAL", "DISABLE_SHD_MANAGEMENT", false};
// The pricing engines.
inline constexpr IniInt defTruckType{"GENERAL", "DEF_TRUCK_TYPE", 2};
// Master data: accounts, items, balances.
inline constexpr IniInt balanceTbl{"GENERAL", "BALANCE_TBL", 0};
inline constexpr IniInt debugMode{"GENERAL", "Debug_Mode", -1};
inline constexpr IniInt defPriceContractType{"GENERAL", "DEF_PRICE_CONTRACT_TYPE", -1};
inline constexpr IniInt supCusSelectTbl{"GENERAL", "SUP_CUS_SELECT_TBL", 0};
// Orders and load requests.
inline constexpr IniFlag allowSiteZero{"GENERAL", "ALLOW_SITE_ZERO", false};
inline constexpr IniInt blockModifyContract{"GENERAL", "BLOCK_MODIFY_CONTRACT", 0};
inline constexpr IniFlag checkContractExpired{"GENERAL", "CHECK_CONTRACT_EXPIRED", false};
inline constexpr IniFlag createSiteDistance{"GENERAL", "CREATE_SITE_DISTANCE", false};
inline constexpr IniInt customerSearch{"GENERAL", "CUSTOMER_SEARCH", -1};
inline constexpr IniInt defCstateCode{"GENERAL", "DEF_CSTATE_CODE", 0};
inline constexpr IniFlag rejectTruckInUse{"GENERAL", "REJECT_TRUCK_IN_USE", false};
inline constexpr IniInt siteSelectTbl{"GENERAL", "SITE_SELECT_TBL", 0};
inline constexpr IniFlag truckMandatoryForExternalBeton{"GENERAL", "TRUCK_MANDATORY_FOR_EXTERNAL_BETON",
                                                        false};
// The plant server.
inline constexpr IniFlag mailLoginWithoutTls{"GENERAL", "MAIL_LOGIN_WITHOUT_TLS", false};
inline constexpr IniInt mail{"GENERAL", "Mail", 1};
inline constexpr IniInt maxMemory{"GENERAL", "MAX_MEMORY", 400};
// Production: stock, lab and batch tickets.
inline constexpr IniInt suppDockPrintTbl{"GENERAL", "SUPP_DOCK_PRINT_TBL", 151};
// Printing of reports and documents.
inline constexpr IniFlag printerDataidEnabled{"GENERAL", "PRINTER_DATAID_ENABLED", true};
// What a workbook read from disk may unpack to: a part and the whole package in megabytes, and the
// most a large part may unpack to for each byte it packs.
inline constexpr IniInt workbookMaxPartMb{"GENERAL", "WORKBOOK_MAX_PART_MB", 512};
inline constexpr IniInt workbookMaxPackageMb{"GENERAL", "WORKBOOK_MAX_PACKAGE_MB", 1024};
inline constexpr IniInt workbookMaxRatio{"GENERAL", "WORKBOOK_MAX_RATIO", 250};
// The view tables of the account lists and details: customers, suppliers, companies, branches.
inline constexpr IniInt customersViewTbl{"GENERAL", "CUSTOMERs_view_TBL", 0};
inline constexpr IniInt suppliersViewTbl{"GENERAL", "SUPPLIERS_view_TBL", 0};
inline constexpr IniInt companiesViewTbl{"GENERAL", "Companies_View_Tbl", 0};
inline constexpr IniInt branchsViewTbl{"GENERAL", "Branchs_View_Tbl", 0};
// The contract and the price list a new contract or price list is copied from; 0: none.
inline constexpr IniInt defContract{"GENERAL", "DEF_CONTRACT", 0};
inline constexpr IniInt defPriceList{"GENERAL", "DEF_PRICE_LIST", 0};
// Internal invoices of production and of the periodic run are numbered above this.
inline constexpr IniInt internalInvOffset{"GENERAL", "INTERNAL_INV_OFFSET", 1000000000};
// The snap steps of the form designer; a missing or unusable entry gives 8.
inline constexpr IniInt horizontalGrid{"GENERAL", "Horizontal_Grid", 8};
inline constexpr IniInt verticalGrid{"GENERAL", "Vertical_Grid", 8};
// The character codes an old text file's letters are moved by: the first, the last, and the offset.
inline constexpr IniInt old2NewFirst{"GENERAL", "OLD_2_NEW_FIRST", 0};
inline constexpr IniInt old2NewLast{"GENERAL", "OLD_2_NEW_LAST", 0};
inline constexpr IniInt old2NewOffset{"GENERAL", "OLD_2_NEW_OFFSET", 0};
// The user tables receipts print: the base, its second table and its remarks; and deposits'.
inline constexpr IniInt receiptPrintTbl{"GENERAL", "Receipt_Print_Tbl", 0};
inline constexpr IniInt receiptPrintTbl1{"GENERAL", "Receipt_Print_Tbl_1", 0};
inline constexpr IniInt receiptPrintTbl2{"GENERAL", "Receipt_Print_Tbl_2", 0};
inline constexpr IniInt depositPrintTbl{"GENERAL", "Deposit_Print_Tbl", 0};
// The plant server: its cycle, its exports and its exchange with head office.
inline constexpr IniFlag weighOrder{"GENERAL", "WEIGH_ORDER", false};
inline constexpr IniFlag newInventory{"GENERAL", "NEW_INVENTORY", true};
// The plant server's mail: the server, sender and password used when the mail settings' line names
// none (the password is shipped in the installation's ini), the certificates to trust, whether mail
// is sent at all, and whether it may log in without TLS.
inline constexpr IniString mailDefaultHost{"GENERAL", "MAIL_DEFAULT_HOST", ""};
inline constexpr IniString mailDefaultFrom{"GENERAL", "MAIL_DEFAULT_FROM", ""};
inline constexpr IniString mailDefaultPassword{"GENERAL", "MAIL_DEFAULT_PASSWORD", ""};
inline constexpr IniString mailCaFile{"GENERAL", "MAIL_CA_FILE", ""};
// The accounts list, and whether sites may be added from it (0: they may).
inline constexpr IniInt supCusViewTbl{"GENERAL", "Sup_Cus_View_Tbl", 0};
inline constexpr IniInt blockAddSite{"GENERAL", "BLOCK_ADD_SITE", 0};
// The printers of receipts and invoices ("DEF": the default printer).
inline constexpr IniString receiptPrinter{"GENERAL", "RECEIPT_PRINTER"};
inline constexpr IniString invoicePrinter{"GENERAL", "INVOICE_PRINTER"};
// The branch installment lines of a company (GENERAL/INSTALLMENT_BRANCH_<company>) are charged to.
inline constexpr IniFamily installmentBranch{"GENERAL", "INSTALLMENT_BRANCH_%1"};
// A log file of its own for a tag (LOG_<tag>).
inline constexpr IniFamily logOfTag{"GENERAL", "LOG_%1"};
// The program's own log files: the running log and the error log.
inline constexpr IniString logQzrZq{"GENERAL", "LOG_QZR_ZQ"};
inline constexpr IniString logQzrErr{"GENERAL", "LOG_QZR_ERR"};
// The project a report's design starts from when its object has none, and the reports' printer.
inline constexpr IniString repDefaultProject{"GENERAL", "REP_DEFAULT_PROJECT"};
inline constexpr IniString reportPrinter{"GENERAL", "REPORT_PRINTER"};
// Invoices and receipts are settled locally; deposits and liens are active.
inline constexpr IniString localDb{"GENERAL", "LOCAL_DB"};
inline constexpr IniString depositActive{"GENERAL", "DEPOSIT_ACTIVE"};
inline constexpr IniString lienActive{"GENERAL", "LIEN_ACTIVE"};
// Where the government approval program lies (the installation root while not set) and what its
// command line ends with.
inline constexpr IniString govApprovalFolder{"GENERAL", "Gov_Approval_Folder", ""};
inline constexpr IniString govApprovalSuffix{"GENERAL", "Gov_Approval_Suffix", "", IniTrim::AsStored};
// The folder of the program's pictures; the caption of a lookup's "not found" choice.
inline constexpr IniString picDir{"GENERAL", "PIC_DIR", "*", IniTrim::AsStored};
inline constexpr IniString notFoundSelect{"GENERAL", "NotFound_Select", "*", IniTrim::AsStored};
// The time and date formats of reports; the fixed ones while not set.
inline constexpr IniString repDescTimeFormat{"GENERAL", "Rep_Desc_time_Format", "*", IniTrim::AsStored};
inline constexpr IniString repDescDateFormat{"GENERAL", "Rep_Desc_date_Format", "*", IniTrim::AsStored};
// Words and general words missing from the translation file are added to it.
inline constexpr IniString saveNewWord{"GENERAL", "Save_new_word", "*", IniTrim::AsStored};
inline constexpr IniString saveNewGenWord{"GENERAL", "Save_new_gen_word", "*", IniTrim::AsStored};
// The keyboard layout of right-to-left installations (Hebrew while not set).
inline constexpr IniString keyboardLang{"GENERAL", "KEYBOARD_LANG", "*", IniTrim::AsStored};
// The translation files, by the key the caller names (tranfile ...).
inline constexpr IniFamily translationFile{"GENERAL", "%1"};
// A form's saved place and size, by the form's name (FRM_LOC_<name>).
inline constexpr IniFamily formLocation{"GENERAL", "FRM_LOC_%1"};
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
// The shared runtime: database, logging, forms, money rules.
inline constexpr IniInt commReqXml{"CONCRETE", "COMM_REQ_XML", 0};
inline constexpr IniInt valueErrMsgMode{"CONCRETE", "VALUE_ERR_MSG_MODE", 0};
// Accounts, sites, contracts, prices and quotes.
inline constexpr IniInt defInvCopies{"CONCRETE", "DEF_INV_COPIES", 2};
inline constexpr IniInt defInvPrintout{"CONCRETE", "DEF_INV_PRINTOUT", 0};
inline constexpr IniInt plantRelationViewTbl{"CONCRETE", "PLANT_RELATION_VIEW_TBL", 0};
inline constexpr IniInt projectsViewTbl{"CONCRETE", "PROJECTS_VIEW_TBL", 0};
// The dispatch board and planning.
inline constexpr IniInt cOrderViewTbl{"CONCRETE", "C_ORDER_VIEW_TBL", 32100};
inline constexpr IniInt demandGraphPeriod{"CONCRETE", "DEMAND_GRAPH_PERIOD", 10};
inline constexpr IniInt dispAorderViewTblTomorrow{"CONCRETE", "DISP_AORDER_VIEW_TBL_TOMORROW", 32312};
inline constexpr IniInt dispatcherRefreshRate{"CONCRETE", "DISPATCHER_REFRESH_RATE", 200};
inline constexpr IniInt dispatchWPlanTbl{"CONCRETE", "DISPATCH_W_Plan_tbl", 0};
inline constexpr IniInt dispOperTbl{"CONCRETE", "Disp_Oper_Tbl", 0};
inline constexpr IniInt planOrdersViewTbl{"CONCRETE", "PLAN_ORDERS_VIEW_TBL", 0};
inline constexpr IniInt refreshSilosInterval{"CONCRETE", "REFRESH_SILOS_INTERVAL", 30};
inline constexpr IniInt scheduleFormMode{"CONCRETE", "SCHEDULE_FORM_MODE", 0};
inline constexpr IniInt truckSelectionWaitTime{"CONCRETE", "TRUCK_SELECTION_WAIT_TIME", 0};
inline constexpr IniInt truckTrackingDisplayMode{"CONCRETE", "TRUCK_TRACKING_DISPLAY_MODE", 0};
inline constexpr IniInt truckTrackOrderTbl{"CONCRETE", "TRUCK_TRACK_ORDER_TBL", 0};
// Dockets: views, changes and samples.
inline constexpr IniInt aOrderViewTbl{"Concrete", "A_ORDER_VIEW_TBL", 0}; // spelled as its message shows it
inline constexpr IniFlag ignoreItemCheckCd{"CONCRETE", "IGNORE_ITEM_CHECK_CD", false};
inline constexpr IniInt shdAdditionViewTbl{"CONCRETE", "SHD_ADDITION_VIEW_TBL", 0};
inline constexpr IniInt shdPqntViewTbl{"CONCRETE", "SHD_PQNT_VIEW_TBL", 0};
inline constexpr IniInt shdTempViewTbl{"CONCRETE", "SHD_TEMP_VIEW_TBL", 0};
inline constexpr IniInt shipDockToCloseViewTbl{"CONCRETE", "SHIP_DOCK_TO_CLOSE_VIEW_TBL", 0};
inline constexpr IniInt shipDockViewTblHashavExport{"CONCRETE", "SHIP_DOCK_VIEW_TBL_HASHAV_EXPORT", 0};
inline constexpr IniInt shipDockViewTblTo{"CONCRETE", "SHIP_DOCK_VIEW_TBL_To", 0};
inline constexpr IniInt shipDockViewTbl{"CONCRETE", "SHIP_DOCK_VIEW_TBL", 0};
inline constexpr IniInt statusAfterChangeDest{"CONCRETE", "STATUS_AFTER_CHANGE_DEST", 2};
// The pricing engines.
inline constexpr IniInt plantBreakDown{"CONCRETE", "Plant_Break_Down", 0};
inline constexpr IniFlag roundItemPrice{"CONCRETE", "ROUND_ITEM_PRICE", true};
inline constexpr IniFlag storeCalcDetails{"CONCRETE", "STORE_CALC_DETAILS", false};
// Orders and load requests.
inline constexpr IniInt appOrderDisplayLastHours{"CONCRETE", "APP_ORDER_DISPLAY_LAST_HOURS", 72};
inline constexpr IniFlag canModifyActiveOrder{"CONCRETE", "CAN_MODIFY_ACTIVE_ORDER", false};
inline constexpr IniInt defTermination{"CONCRETE", "DEF_TERMINATION", 0};
inline constexpr IniInt exposureLevelTbl{"CONCRETE", "EXPOSURE_LEVEL_TBL", 3216};
inline constexpr IniFlag ignoreTripTime{"CONCRETE", "IGNORE_TRIP_TIME", false};
inline constexpr IniInt maxAddWater{"CONCRETE", "MAX_ADD_WATER", 0};
inline constexpr IniInt maxTimeToReturn{"CONCRETE", "MAX_TIME_TO_RETURN", 90};
inline constexpr IniInt minAddWater{"CONCRETE", "MIN_ADD_WATER", 0};
inline constexpr IniFlag mustEnterAddWater{"CONCRETE", "MUST_ENTER_ADD_WATER", false};
inline constexpr IniFlag mustEnterElement{"CONCRETE", "MUST_ENTER_ELEMENT", false};
inline constexpr IniFlag mustEnterExposureLevel{"CONCRETE", "MUST_ENTER_EXPOSURE_LEVEL", true};
inline constexpr IniInt orderRemarkDirection{"CONCRETE", "ORDER_REMARK_DIRECTION", 3224};
inline constexpr IniFlag walkinInvoiceActive{"CONCRETE", "WALKIN_INVOICE_ACTIVE", true};
// The plant server.
inline constexpr IniFlag canBatchExcessiveMaterials{"CONCRETE", "CAN_BATCH_EXCESSIVE_MATERIALS", true};
inline constexpr IniInt invoiceXmlE{"CONCRETE", "INVOICE_XML_E", 0};
inline constexpr IniInt scaleUomCode{"CONCRETE", "SCALE_UOM_CODE", -1};
// Production: stock, lab and batch tickets.
inline constexpr IniInt batchBooksViewTbl{"CONCRETE", "BATCH_BOOKS_VIEW_TBL", 0};
inline constexpr IniInt batchTicketRepItemTbl{"CONCRETE", "Batch_Ticket_REP_ITEM_Tbl", 4002};
inline constexpr IniInt batchTicketRepRmTbl{"CONCRETE", "Batch_Ticket_REP_RM_Tbl", 4003};
inline constexpr IniInt batchTicketViewTbl{"CONCRETE", "Batch_Ticket_View_Tbl", 4001};
inline constexpr IniInt inventoryViewTbl{"CONCRETE", "INVENTORY_VIEW_TBL", 0};
inline constexpr IniInt rawMatEntryRange{"CONCRETE", "Raw_Mat_Entry_Range", 60};
inline constexpr IniInt sampleXmlE{"CONCRETE", "SAMPLE_XML_E", 0};
inline constexpr IniInt stockTranViewTbl{"CONCRETE", "Stock_tran_view_tbl", 0};
inline constexpr IniInt suppDockLinesViewTbl{"CONCRETE", "Supp_Dock_Lines_view_TBL", 0};
inline constexpr IniInt suppDockViewTblTo{"CONCRETE", "Supp_Dock_view_TBL_to", 0};
inline constexpr IniInt suppDockViewTbl{"CONCRETE", "Supp_Dock_view_TBL", 0};
// Printing of reports and documents.
inline constexpr IniFlag printShdByCompany{"CONCRETE", "PRINT_SHD_BY_COMPANY", false};
// The view tables of the job sites and of the mirror sites.
inline constexpr IniInt jobSitesViewTbl{"CONCRETE", "JOB_SITES_VIEW_TBL", 0};
inline constexpr IniInt mirrorSitesViewTbl{"CONCRETE", "MIRROR_SITES_VIEW_TBL", 0};
// Minutes before its time an order pops up on the dispatch board.
inline constexpr IniInt orderPopupAheadTime{"CONCRETE", "ORDER_POPUP_AHEAD_TIME", 30};
// The status a truck gets when a docket is made for it.
inline constexpr IniInt truckStatusOnNewTicket{"CONCRETE", "TRUCK_STATUS_ON_NEW_TICKET", 0};
// The raw material codes a batch may be modified in without the right to modify all.
inline constexpr IniInt maxRawMat2Modif{"CONCRETE", "MAX_RAW_MAT_2_MODIF", 999999};
inline constexpr IniInt minRawMat2Modif{"CONCRETE", "MIN_RAW_MAT_2_MODIF", 999999};
// The view table of the distances between sites and plants.
inline constexpr IniInt siteDistanceViewTbl{"CONCRETE", "SITE_DISTANCE_VIEW_TBL", 0};
// The plant server: its cycle, its exports and its exchange with head office.
inline constexpr IniInt pTimer{"CONCRETE", "P_Timer", 1000};
inline constexpr IniInt truckTrackingMode{"CONCRETE", "TRUCK_TRACKING_MODE", 0};
inline constexpr IniInt batchTerminal{"CONCRETE", "BATCH_TERMINAL", 0};
inline constexpr IniInt kelvaneBuType{"CONCRETE", "KELVANE_BU_TYPE", 11};
inline constexpr IniInt zoltBatchOperation{"CONCRETE", "ZOLT_BATCH_OPERATION", -1};
inline constexpr IniInt orderXmlE{"CONCRETE", "Order_Xml_E", 0};
inline constexpr IniInt orderXmlI{"CONCRETE", "Order_Xml_I", 0};
inline constexpr IniInt sdtXmlE{"CONCRETE", "SDT_Xml_E", 0};
inline constexpr IniInt sdXmlE{"CONCRETE", "SD_Xml_E", 0};
inline constexpr IniInt sdXmlEL{"CONCRETE", "SD_Xml_E_L", 0};
inline constexpr IniInt supSdXmlE{"CONCRETE", "SUP_SD_XML_E", 0};
inline constexpr IniInt custXmlE{"CONCRETE", "Cust_XML_E", 0};
inline constexpr IniInt walkinXmlE{"CONCRETE", "Walkin_XML_E", 0};
inline constexpr IniInt siteXmlE{"CONCRETE", "Site_XML_E", 0};
inline constexpr IniInt contractXmlE{"CONCRETE", "CONTRACT_XML_E", 0};
inline constexpr IniInt custXmlI{"CONCRETE", "Cust_XML_I", 0};
inline constexpr IniInt contractXmlI{"CONCRETE", "CONTRACT_XML_I", 0};
inline constexpr IniInt rcptXmlEShort{"CONCRETE", "Rcpt_XML_E_Short", 0};
inline constexpr IniInt twpXmlE{"CONCRETE", "TWP_XML_E", 0};
inline constexpr IniInt sdXmlStockManual{"CONCRETE", "SD_XML_STOCK_MANUAL", 0};
inline constexpr IniFlag traceImport{"CONCRETE", "TRACE_IMPORT", false};
// The largest received file the plant reads, in KB: one exchange record is a few KB of XML, so 4 MB
// leaves room for any real one while a file past it is set aside unread (a set value below 1 too).
inline constexpr IniInt maxImportFileKb{"CONCRETE", "MAX_IMPORT_FILE_KB", 4096};
inline constexpr IniString simulationMode{"CONCRETE", "SIMULATION_MODE", "", IniTrim::AsStored};
inline constexpr IniString commType{"CONCRETE", "Comm_Type", "", IniTrim::AsStored};
inline constexpr IniReal pLastCycle{"CONCRETE", "P_Last_Cycle", 0};
// The dispatch board: the view tables of its active orders and its dockets, and the fixed-width
// panels (the designed widths while not set).
inline constexpr IniInt dispAorderViewTbl{"CONCRETE", "DISP_AORDER_VIEW_TBL", 0};
inline constexpr IniInt dispatchSdkTblNo{"CONCRETE", "DISPATCH_SDK_TBL_NO", 0};
inline constexpr IniInt frmDispOrdW{"CONCRETE", "FRM_DISP_ORD_W", 0};
inline constexpr IniInt frmDispProdW{"CONCRETE", "FRM_DISP_PROD_W", 0};
inline constexpr IniInt leftPanelW{"CONCRETE", "LEFT_PANEL_W", 391};
inline constexpr IniInt leftPanelLeftW{"CONCRETE", "LEFT_PANEL_LEFT_W", 200};
inline constexpr IniInt frmDispTrW{"CONCRETE", "FRM_DISP_TR_W", 180};
// The pump items a copied order is given, asked for once and kept.
inline constexpr IniString pumpAdditionItemId1{"CONCRETE", "Pump_Addition_Item_ID1", "*", IniTrim::AsStored};
inline constexpr IniString pumpAdditionItemId2{"CONCRETE", "Pump_Addition_Item_ID2", "*", IniTrim::AsStored};
// The docket view the accounting export of the menu uses.
inline constexpr IniInt shipDockViewTblHashav{"CONCRETE", "SHIP_DOCK_VIEW_TBL_HASHAV", 0};
// The truck work plan: its view, the scheduled trucks' (the plan's while not set), the available trucks'.
inline constexpr IniInt wPlanTbl{"CONCRETE", "W_PLAN_TBL", 0};
inline constexpr IniInt scheduledTrucksTbl{"CONCRETE", "SCHEDULED_TRUCKS_tbl", 0};
inline constexpr IniInt trucksTbl{"CONCRETE", "Trucks_TBL", 0};
// The plant tree's grids and panels: the plant's silos, a batch unit's silos, batch units, terminals.
inline constexpr IniInt phisSilosViewTbl{"CONCRETE", "Phis_Silos_View_Tbl", 0};
inline constexpr IniInt buSilosViewTbl{"CONCRETE", "Bu_Silos_View_Tbl", 0};
inline constexpr IniInt batchUnitsViewTbl{"CONCRETE", "Batch_Units_View_Tbl", 0};
inline constexpr IniInt batchTermViewTbl{"CONCRETE", "BATCH_TERM_VIEW_TBL", 0};
// The docket printers, by the key a caller names (SHIP_DOCK_PRINTER, SHIP_DOCK_PRINTER<n>...).
inline constexpr IniFamily printer{"CONCRETE", "%1"};
// The docket report of a company when dockets print by company (PRINT_SHD_BY_COMPANY_<company>).
inline constexpr IniFamily printShdOfCompany{"CONCRETE", "PRINT_SHD_BY_COMPANY_%1"};
// The printer of reports printed to the general printer ("DEF": the default printer).
inline constexpr IniString generalPrinter{"CONCRETE", "GENERAL_PRINTER", ""};
// The colours of the schedule's legend, by the legend box's name (SCHEDULE_FRM_COLOR_<name>).
inline constexpr IniFamily scheduleFrmColor{"CONCRETE", "SCHEDULE_FRM_COLOR_%1"};
// The view table of the orders list.
inline constexpr IniInt dispCorderViewTbl{"CONCRETE", "DISP_CORDER_VIEW_TBL", 0};
} // namespace concrete

namespace truckServer {
// This truck client's number at the truck server.
inline constexpr IniString clientId{"TR_SRVR", "CLIENT_ID", "1"};
// The truck server's address.
inline constexpr IniString serverIp{"TR_SRVR", "SERVER_IP", "127.0.0.1"};
// Accounts, sites, contracts, prices and quotes.
inline constexpr IniInt defLatitude{"TR_SRVR", "DEF_LATITUDE", 0};
inline constexpr IniInt defLongituge{"TR_SRVR", "DEF_LONGITUGE", 0};
inline constexpr IniInt gridType{"TR_SRVR", "GRID_TYPE", 1};
// The plant server.
inline constexpr IniInt serverPort{"TR_SRVR", "SERVER_PORT", 2061};
} // namespace truckServer

namespace qcs {
// "T": workbooks in the lab folder may be opened with their macros.
inline constexpr IniFlag trustWorkbooks{"XJT_QCS", "TRUST_WORKBOOKS", false, IniFlagForm::TOnly};
// The folder of the lab's test workbooks.
inline constexpr IniString excelDir{"XJT_QCS", "EXCEL_DIR"};
// Dockets: views, changes and samples.
inline constexpr IniInt defFreshConcreteSampleType{"XJT_QCS", "DEF_FRESH_CONCRETE_SAMPLE_TYPE", 1};
// Production: stock, lab and batch tickets.
inline constexpr IniInt defRawMatSampleType{"XJT_QCS", "DEF_RAW_MAT_SAMPLE_TYPE", 101};
inline constexpr IniInt testStatusFrom{"XJT_QCS", "TEST_STATUS_FROM", 0};
inline constexpr IniInt testStatusTo{"XJT_QCS", "TEST_STATUS_TO", 99};
} // namespace qcs

namespace security {
// The work and memory limits of password hashing.
inline constexpr IniInt pwhashOpslimit{"SECURITY", "PWHASH_OPSLIMIT", 2};
inline constexpr IniInt pwhashMemlimit{"SECURITY", "PWHASH_MEMLIMIT", 67108864};
} // namespace security

namespace crm {
// The view tables of the customer relations screens (quotes, contacts, complaints).
inline constexpr IniInt contactPersonsViewTbl{"CRM", "Contact_Persons_View_TBL", 0};
inline constexpr IniInt contactsViewTbl{"CRM", "Contacts_View_TBL", 0};
inline constexpr IniInt quoteCustViewTbl{"CRM", "Quote_Cust_View_TBL", 0};
inline constexpr IniInt quoteLinesViewTbl{"CRM", "Quote_Lines_View_TBL", 0};
inline constexpr IniInt quotesViewTbl{"CRM", "Quotes_View_TBL", 0};
inline constexpr IniInt quoteTrailerViewTbl{"CRM", "Quote_Trailer_View_TBL", 0};
inline constexpr IniInt complaintsContactsViewTbl{"CRM", "Complaints_Contacts_View_TBL", 0};
inline constexpr IniInt complaintsStatusViewTbl{"CRM", "Complaints_status_View_TBL", 0};
inline constexpr IniInt complaintsViewTbl{"CRM", "Complaints_View_TBL", 0};
} // namespace crm

namespace comm {
// The plant's exchange of requests with head office.
inline constexpr IniInt msgType{"COMM", "MSG_TYPE", 9999};
inline constexpr IniInt opCodeTbl{"COMM", "OP_CODE_TBL", 0};
} // namespace comm

namespace accounting {
// Days after the month end that tax lines are due; 0 or less: the invoice's due date plus that many days.
inline constexpr IniInt vatPeriodOffset{"ACCOUNTING", "VAT_PERIOD_OFFSET", 0};
// The view tables and the operation of the accounting transfer.
inline constexpr IniInt accTrnLinesTbl{"ACCOUNTING", "Acc_Trn_Lines_Tbl", 0};
inline constexpr IniInt accTrnTblTo{"ACCOUNTING", "Acc_Trn_Tbl_to", 0};
inline constexpr IniInt accTrnTbl{"ACCOUNTING", "Acc_Trn_Tbl", 0};
inline constexpr IniInt expType{"ACCOUNTING", "EXP_TYPE", 0};
// The definitions the accounting transfer links invoices, receipts and deposits with.
inline constexpr IniInt linkedInvoicesTbl{"ACCOUNTING", "LINKED_INVOICES_TBL", 0};
inline constexpr IniInt linkedReceiptsTbl{"ACCOUNTING", "LINKED_RECEIPTS_TBL", 0};
inline constexpr IniInt linkedDepositsTbl{"ACCOUNTING", "LINKED_DEPOSITS_TBL", 0};
} // namespace accounting

namespace cocnrete {
// A section spelled so in every installation (the tare of trucks the truck list lacks).
inline constexpr IniInt tareFreq{"COCNRETE", "TARE_FREQ", 0};
} // namespace cocnrete

namespace ftp {
// The plant server: its cycle, its exports and its exchange with head office.
inline constexpr IniInt timeout{"XJT_FTP", "TIMEOUT", 5000};
inline constexpr IniInt interval{"XJT_FTP", "Interval", 0};
inline constexpr IniInt port{"XJT_FTP", "PORT", 0};
inline constexpr IniInt wdogTimeOut{"XJT_FTP", "WDOG_TIME_OUT", 30};
inline constexpr IniFlag passiveMode{"XJT_FTP", "Passive_mode", false};
inline constexpr IniString lclDir{"XJT_FTP", "LCLDIR", "", IniTrim::AsStored};
inline constexpr IniString rmtDirXmt{"XJT_FTP", "RmtDirXmt", "", IniTrim::AsStored};
inline constexpr IniString rmtDirRcv{"XJT_FTP", "RmtDirRcv", "", IniTrim::AsStored};
inline constexpr IniString user{"XJT_FTP", "User", "", IniTrim::AsStored};
inline constexpr IniString pass{"XJT_FTP", "Pass", "", IniTrim::AsStored};
inline constexpr IniString hostIp{"XJT_FTP", "Host_IP", "", IniTrim::AsStored};
inline constexpr IniReal lastComm{"XJT_FTP", "Last_comm", 0};
} // namespace ftp

namespace tagReader {
// The tag reader of a batch unit, in the section of its number (TIRIS1 ...): the seconds before a
// read tag is cleared, the serial port's number, and a device that stands for the port.
inline constexpr IniFamily clearSeconds{"TIRIS%1", "Wt_f_cler"};
inline constexpr IniFamily port{"TIRIS%1", "Port"};
inline constexpr IniFamily device{"TIRIS%1", "Device"};
} // namespace tagReader

namespace plants {
// The sum added to item costs at a plant, in the section of its number (PLANT1 ...).
inline constexpr IniFamily addition{"PLANT%1", "TKAROT"};
} // namespace plants

namespace reportPorts {
// The file or device a report port's output goes to, by the port's name.
inline constexpr IniFamily target{"REPORT_PORTS", "%1"};
} // namespace reportPorts

namespace maskDef {
// The input masks of phone numbers, zip codes and truck numbers.
inline constexpr IniString phoneNum{"MASK_DEF", "MASK_PHONE_NUM", "*", IniTrim::AsStored};
inline constexpr IniString zipCode{"MASK_DEF", "MASK_ZIP_CODE", "*", IniTrim::AsStored};
inline constexpr IniString truckNum{"MASK_DEF", "MASK_TRUCK_NUM", "*", IniTrim::AsStored};
} // namespace maskDef

} // namespace ini
