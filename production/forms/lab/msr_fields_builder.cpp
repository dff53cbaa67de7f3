/*
 * Turns a list of measurement field definitions into widgets on a scroll box: a label per field
 * and, for the known field types, an entry control picked by FLD_TYPE. Build_Msr_Fields creates
 * them, styles them through applyLook and applyFont and writes their pointers back into the list.
 * Msr_Field_Control and Focus_First_Msr_Field read those pointers, so the fields have to be built
 * first. The widgets are children of the scroll box, and the pointers in the list hold good only
 * while those children live.
 */
#include "production/forms/lab/msr_fields_builder.h"

#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/layout/font_file.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Runs the form's handlers on a control's focus in, focus out and double click.
class FieldEvents final : public QObject {
public:
    FieldEvents(MsrFieldHandler enter, MsrFieldHandler exit, QObject* parent)
        : QObject(parent), m_enter(std::move(enter)), m_exit(std::move(exit)) {}

protected:
    // Returns false in every case, so the control still handles the event itself once the handler
    // has run. A double click calls the same handler as focus in, and an empty handler is passed
    // over.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if ((e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonDblClick) && m_enter)
            m_enter(watched);
        else if (e->type() == QEvent::FocusOut && m_exit)
            m_exit(watched);
        return false;
    }

private:
    MsrFieldHandler m_enter, m_exit;
};

// The font at a position of the designer list; a position the list lacks takes its first font, an
// empty list leaves the control's own.
void applyFont(QWidget* w, int position) {
    const TFontItem* f = Font_Of_Number(position);
    if (!f)
        f = Font_Of_Number(0);
    if (f) {
        w->setFont(f->font());
        QPalette p = w->palette();
        // Labels draw their text in WindowText and edits in Text, so the font's colour goes into
        // both roles.
        p.setColor(QPalette::WindowText, f->color());
        p.setColor(QPalette::Text, f->color());
        w->setPalette(p);
    }
}

void applyLook(QWidget* w, const TMDF_FLD_OBJ& f, const QString& name) {
    w->setObjectName(name);
    w->setGeometry(f.FLD_POS_LEFT, f.FLD_POS_TOP, f.FLD_LENGTH, f.FLD_HEIGHT);
    w->setProperty("tag", f.FLD_Id);
    w->setProperty("TabOrder", f.FLD_ORDER);
    if (!f.FLD_HINT.isEmpty())
        w->setToolTip(f.FLD_HINT);
    applyFont(w, f.Fld_Font);
    // The palette is read again here, after applyFont has put the text colours into it; a copy
    // taken earlier would bring the old colours back.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Stored_Colour(f.FLD_COLOR));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

QWidget* Msr_Field_Control(const TMDF_FLD_OBJ& f) {
    if (f.The_Edit)
        return f.The_Edit;
    if (f.The_Dt)
        return f.The_Dt;
    if (f.The_Select)
        return f.The_Select;
    if (f.The_CheckBox)
        return f.The_CheckBox;
    return f.The_OmDt;
}

void Build_Msr_Fields(int testId, TMsrFieldList& fields, const MsrFieldHandler& onEnter,
                      const MsrFieldHandler& onExit, QWidget* scrollBox) {
    const QString prefix = QStringLiteral("Test%1_").arg(testId);
    // One filter object serves the edits, pickers and check boxes of this call; as a child of the
    // scroll box it goes when they do.
    auto events = new FieldEvents(onEnter, onExit, scrollBox);
    QWidget* previous = nullptr;
    for (TMDF_FLD_OBJ& f : fields) {
        // Sub-sample 3 and field 45 of test 12 give an edit named Test12_EDT_FLD_ID3_45.
        const QString suffix = QStringLiteral("%1_%2").arg(f.FLD_Sub_SAmple).arg(f.FLD_Id);

        auto label = new QLabel(f.FLD_LABEL, scrollBox);
        label->setObjectName(prefix + QStringLiteral("LBL_ID") + suffix);
        label->setGeometry(f.Fld_Lbl_Pos_Left, f.Fld_Lbl_Pos_Top, f.Fld_Lbl_Width, f.Fld_Lbl_Height);
        label->setProperty("tag", f.FLD_Id);
        applyFont(label, f.Fld_Lbl_Font);
        f.The_Label = label;

        QWidget* control = nullptr;
        switch (f.FLD_TYPE) {
        case kMsrInteger:
        case kMsrReal:
        case kMsrText: {
            auto e = new QLineEdit(scrollBox);
            applyLook(e, f, prefix + QStringLiteral("EDT_FLD_ID") + suffix);
            // Up to fifteen significant digits without trailing zeros, so a default of 2.50 shows
            // as 2.5. A text field takes no default and starts empty.
            e->setText(f.FLD_TYPE == kMsrText ? QString() : QString::number(f.DEF_VAL, 'g', 15));
            e->setReadOnly(f.INPUT == QLatin1String("F"));
            e->installEventFilter(events);
            f.The_Edit = e;
            control = e;
            break;
        }
        case kMsrDate: {
            auto e = new QDateTimeEdit(scrollBox);
            e->setCalendarPopup(true);
            applyLook(e, f, prefix + QStringLiteral("DTP_ID") + suffix);
            e->setDateTime(DateTime(f.DEF_VAL).toQDateTime());
            e->installEventFilter(events);
            f.The_Dt = e;
            control = e;
            break;
        }
        case kMsrLookup: {
            auto lb = new QLabel(scrollBox);
            lb->setObjectName(prefix + QStringLiteral("SELECT_LB_ID") + suffix);
            // The description goes beside the code edit with a gap of 10. For a field at 300 with
            // length 80 it starts at 390, or at 210 when the form runs right to left, where it
            // ends 10 before the edit.
            const int left = f.Right_To_Left == QLatin1String("T") ? f.FLD_POS_LEFT - f.FLD_LENGTH - 10
                                                                   : f.FLD_POS_LEFT + f.FLD_LENGTH + 10;
            lb->setGeometry(left, f.FLD_POS_TOP, f.FLD_LENGTH, f.FLD_HEIGHT);
            lb->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            lb->setProperty("tag", f.FLD_Id);
            applyFont(lb, f.Fld_Font);
            f.The_Select_lb = lb;

            auto s = new TSlctAdo(scrollBox);
            applyLook(s, f, prefix + QStringLiteral("SELECT_ID") + suffix);
            // Codes are whole numbers while the default is stored as a floating value, so the
            // fraction is cut off: 7.0 gives 7.
            s->setText(QString::number(qint64(f.DEF_VAL)));
            s->setReadOnly(f.INPUT == QLatin1String("F"));
            s->Sel_Sql = {QStringLiteral(" Select LINEID as CODE,DESCRIPTION FROM XQVALUES Where TABLEID=") +
                          QString::number(f.Slct_Tbl)};
            s->Loc_Sql = QStringLiteral("AND LINEID=");
            s->Sel_Code_FNAME = QStringLiteral("CODE");
            s->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
            s->DLabel = lb;
            // The lookup takes the handlers directly and gets no event filter, which leaves its
            // double click free to open the selection instead of running the enter handler.
            s->OnEnter = onEnter;
            s->OnExit = onExit;
            s->OnDblClick = [s](QObject* sender) { s->Do_Select(sender); };
            f.The_Select = s;
            control = s;
            break;
        }
        case kMsrCheckBox: {
            auto c = new QCheckBox(scrollBox);
            applyLook(c, f, prefix + QStringLiteral("CBX_ID") + suffix);
            c->installEventFilter(events);
            f.The_CheckBox = c;
            control = c;
            break;
        }
        case kMsrDateTime: {
            auto c = new TXQ_DATETIMEPICKER(scrollBox);
            applyLook(c, f, prefix + QStringLiteral("XQTDP_ID") + suffix);
            c->setdateandtime(DateTime(f.DEF_VAL));
            c->installEventFilter(events);
            f.The_OmDt = c;
            control = c;
            break;
        }
        default:
            break; // the label only
        }
        // The tab chain follows the order of the list; FLD_ORDER is merely kept as a property. A
        // field with a label only leaves previous alone, so the chain runs on across it.
        if (control) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

void Focus_First_Msr_Field(TMsrFieldList& fields) {
    for (const TMDF_FLD_OBJ& f : fields)
        if (f.FLD_ORDER == 0)
            if (QWidget* w = Msr_Field_Control(f))
                w->setFocus();
}
