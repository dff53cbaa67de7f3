#include "screens/forms/dialogs/line_entry.h"

#include "core/runtime/translate.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {

bool isControl(QChar c) {
    return c.unicode() < 32 || c.unicode() == 127;
}

qsizetype controls(const QString& text) {
    return std::count_if(text.cbegin(), text.cend(), isControl);
}

// Takes what a one-line field may hold: no control character the user adds (a stored text that holds
// some already keeps them until the user takes them out); a character cut in two by the field's length
// loses its lone half.
class LineEntryValidator final : public QValidator {
public:
    explicit LineEntryValidator(QLineEdit* edit) : QValidator(edit), m_last(edit->text()) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text; });
    }

    State validate(QString& input, int& pos) const override {
        if (controls(input) > controls(m_last)) {
            m_refusedControl = true;
            return Invalid;
        }
        for (qsizetype i = 0; i < input.size();) {
            const QChar c = input.at(i);
            const bool whole = c.isHighSurrogate() ? i + 1 < input.size() && input.at(i + 1).isLowSurrogate()
                                                   : !c.isLowSurrogate();
            if (whole) {
                i += c.isHighSurrogate() ? 2 : 1;
                continue;
            }
            input.remove(i, 1);
            if (pos > i)
                --pos;
        }
        return Acceptable;
    }

    // Whether the last refusal was for a control character; asking clears it.
    bool takeControlRefusal() { return std::exchange(m_refusedControl, false); }

private:
    QString m_last; // the edit's text before the change being validated
    mutable bool m_refusedControl = false;
};

// The caption the user reads beside the edit: the one a form tied to it, its buddy label, or its
// form row's caption; empty when it has none.
QString captionOf(const QLineEdit* edit) {
    const QString tied = edit->property("EntryLabel").toString();
    if (!tied.isEmpty())
        return tied;
    if (QWidget* parent = edit->parentWidget()) {
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == edit)
                return label->text().remove(QLatin1Char('&')).trimmed();
        if (auto* form = qobject_cast<QFormLayout*>(parent->layout()))
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(const_cast<QLineEdit*>(edit))))
                return label->text().remove(QLatin1Char('&')).trimmed();
    }
    return {};
}

bool belongsToAnotherControl(const QLineEdit* edit) {
    for (const QObject* p = edit->parent(); p; p = p->parent())
        if (qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

// Guards every line edit as it is first polished, so edits made after a form's start are guarded too.
class LineEntryWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                Guard_Line_Entry(edit);
        return false;
    }
};

void watchNewEdits() {
    static QPointer<LineEntryWatch> watch;
    if (watch || !qApp)
        return;
    watch = new LineEntryWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

} // namespace

void Guard_Line_Entry(QLineEdit* edit) {
    watchNewEdits();
    if (!edit || edit->validator() || !edit->inputMask().isEmpty() || belongsToAnotherControl(edit))
        return;
    auto* validator = new LineEntryValidator(edit);
    edit->setValidator(validator);
    QObject::connect(edit, &QLineEdit::inputRejected, validator, [edit, validator] {
        // A text cut for the field's length is said elsewhere, where a form ties the edit to a column;
        // a stored text the program puts in the edit is no input of the user's.
        if (!validator->takeControlRefusal() || !edit->hasFocus())
            return;
        const QString caption = captionOf(edit);
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                           (caption.isEmpty() ? QString() : caption + QStringLiteral(": ")) +
                               Translate_Word(QStringLiteral(
                                   "one line of text, without tabs, line ends or control characters")),
                           edit);
    });
}

void Guard_Line_Entries(QWidget* root) {
    watchNewEdits();
    if (!root)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(root))
        Guard_Line_Entry(edit);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        Guard_Line_Entry(edit);
}
