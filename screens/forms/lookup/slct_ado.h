#pragma once
// The code edit with a description label that nearly every form uses where the user enters the code
// of something kept in a table. The form sets the candidates' SQL, the code and description columns
// and the locate clause; Do_Tran shows the description of a typed code, Do_Select opens the pick
// list, Do_Default takes the only candidate. Every lookup makes its query and frees it.
//
// In every operation the edit's own settings are used, while the text read and written is the
// sender's (a form may pass another edit of this kind).

#include "screens/forms/lookup/code_edit_base.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

struct Code_Lookup;

class TSlctAdo : public CodeEditBase {
    Q_OBJECT
public:
    explicit TSlctAdo(QWidget* owner = nullptr);

    QStringList Sel_Sql;      // the candidates, up to and not including the locate clause
    QString Loc_Sql;          // ends just before the code, such as "AND LINEID="
    QString Sel_DATAbaseNAME; // empty: the main database
    QString Sel_Code_FNAME, Sel_Desc_FNAME;
    QString Sel_Order_By; // empty: by the description
    QPointer<QLabel> DLabel;
    int Sel_Top = 0, Sel_Left = 0, Sel_WIDth = 0, Sel_Height = 0;
    int Sel_Code_WIDth = 0, Sel_Desc_WIDth = 0;
    bool Sel_Str_Code = false;
    bool Sel_Accept_Not_Found = false;

    QString EMPTY_SELECT;    // the label without a code
    QString NotFound_Select; // the label of an accepted code not in the list
    int sel_DataBaseNumber = -1;

    void Do_Select(QObject* Sender);
    // The pick list over the SQL with its [&n] placeholders filled from vars.
    void Do_Select_with_vars(QObject* Sender, const QVariantList& vars);
    // True when the sender's code was found; its description goes to the label.
    bool Do_Tran(QObject* Sender);
    // 0: the only candidate was taken; 1: there are several; 255: none, or settings missing.
    int Do_Default(QObject* Sender);

private:
    bool propertiesComplete(bool withLocate);
    Code_Lookup lookup() const;
    void selectFrom(TSlctAdo* sender, const QStringList& sql);
    void setLabel(const QString& text);
};
