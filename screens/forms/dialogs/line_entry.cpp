#include "screens/forms/dialogs/line_entry.h"

#include "core/runtime/translate.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {

constexpr int kNoteMs = 8000;

bool isControl(QChar c) {
    return c.unicode() < 32 || c.unicode() == 127;
}

bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r';
}

// The part of `now` the user put in: what lies between the head and the tail it shares with `before`.
struct Added {
    qsizetype from = 0, size = 0;
};
Added addedPart(const QString& before, const QString& now) {
    const qsizetype most = std::min(before.size(), now.size());
    qsizetype head = 0;
    while (head < most && before[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < most - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    return {head, now.size() - head - tail};
}

// The text put in as a one-line field takes it: the line ends and tabs at its end go (a spreadsheet's
// cell or row copied), each tab and line end inside (a CR LF pair as one) becomes a blank. False, the
// text untouched, when it holds another control character.
bool toOneLine(QString& text) {
    qsizetype end = text.size();
    while (end > 0 && (isLineEnd(text[end - 1]) || text[end - 1] == u'\t'))
        --end;
    QString line;
    line.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n')
            ++i;
        if (c == u'\t' || isLineEnd(c))
            line += u' ';
        else if (isControl(c))
            return false;
        else
            line += c;
    }
    text = line;
    return true;
}

// Drops the halves of characters cut in two (by the field's length), keeping the cursor on its place.
void dropLoneHalves(QString& text, int& pos) {
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const bool whole = c.isHighSurrogate() ? i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                               : !c.isLowSurrogate();
        if (whole) {
            i += c.isHighSurrogate() ? 2 : 1;
            continue;
        }
        text.remove(i, 1);
        if (pos > i)
            --pos;
    }
}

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

// The note of a window: one label over its controls, placed under the field it speaks of (above it
// when the window ends below), hidden after a while. A label inside the window, not a tool tip: a tool
// tip goes at the release of the key that pasted.
void showNote(QLineEdit* edit, const QString& text) {
    QWidget* window = edit->window();
    auto* note = window->findChild<QLabel*>(QStringLiteral("EntryNote"), Qt::FindDirectChildrenOnly);
    if (!note) {
        note = new QLabel(window);
        note->setObjectName(QStringLiteral("EntryNote"));
        note->setPalette(QToolTip::palette());
        note->setAutoFillBackground(true);
        note->setFrameShape(QFrame::Box);
        note->setMargin(3);
        auto* timer = new QTimer(note);
        timer->setObjectName(QStringLiteral("EntryNoteTimer"));
        timer->setSingleShot(true);
        timer->setInterval(kNoteMs);
        QObject::connect(timer, &QTimer::timeout, note, &QWidget::hide);
    }
    note->setText(text);
    note->adjustSize();
    const QPoint below = edit->mapTo(window, QPoint(0, edit->height()));
    const int top = below.y() + note->height() <= window->height()
                        ? below.y()
                        : below.y() - edit->height() - note->height();
    note->move(std::clamp(below.x(), 0, std::max(0, window->width() - note->width())), std::max(0, top));
    note->setProperty("EntryField", QVariant::fromValue<QObject*>(edit));
    note->raise();
    note->show();
    note->findChild<QTimer*>(QStringLiteral("EntryNoteTimer"))->start();
}

// Hides the window's note when it speaks of this edit.
void hideNote(QLineEdit* edit) {
    if (auto* note =
            edit->window()->findChild<QLabel*>(QStringLiteral("EntryNote"), Qt::FindDirectChildrenOnly))
        if (note->property("EntryField").value<QObject*>() == edit)
            note->hide();
}

// Takes what a one-line field may hold from what the user puts in (see the header), applying the edit's
// own validator, when it had one, to the text made so.
class LineEntryValidator final : public QValidator {
public:
    // Why a change was refused: None when Qt cut it at the field's length, Program for a text the program
    // set that the edit's own rule refuses (nothing the user did).
    enum class Refusal { None, Control, Rule, Program };

    LineEntryValidator(QLineEdit* edit, const QValidator* own)
        : QValidator(edit), m_edit(edit), m_own(own), m_last(edit->text()) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text; });
    }

    State validate(QString& input, int& pos) const override {
        // Only what the user does can be undone: a text the program sets passes as it is.
        if (!m_edit->isUndoAvailable()) {
            const State state = own(input, pos);
            if (state == Invalid)
                m_refusal = Refusal::Program;
            return state;
        }
        const Added added = addedPart(m_last, input);
        QString part = input.mid(added.from, added.size);
        if (!toOneLine(part)) {
            m_refusal = Refusal::Control;
            return Invalid;
        }
        QString made = input.left(added.from) + part + input.mid(added.from + added.size);
        if (pos >= added.from + added.size)
            pos += int(part.size() - added.size);
        else if (pos > added.from)
            pos = int(std::min(added.from + part.size(), qsizetype(pos)));
        dropLoneHalves(made, pos);
        if (made != input) {
            input = made;
            m_changed = true;
        }
        const State state = own(input, pos);
        if (state == Invalid) {
            m_refusal = Refusal::Rule;
            m_refused = part;
            m_changed = false;
        }
        return state;
    }

    void fixup(QString& input) const override {
        if (m_own)
            m_own->fixup(input);
    }

    // Why the last change was refused; asking clears it.
    Refusal takeRefusal() { return std::exchange(m_refusal, Refusal::None); }
    // The text the user put in that was refused.
    QString refusedText() const { return m_refused; }
    // Whether the change the user made was taken altered; asking clears it.
    bool takeChanged() { return std::exchange(m_changed, false); }

private:
    State own(QString& input, int& pos) const { return m_own ? m_own->validate(input, pos) : Acceptable; }

    QLineEdit* m_edit;
    QPointer<const QValidator> m_own;
    QString m_last; // the edit's text before the change being validated
    mutable QString m_refused;
    mutable Refusal m_refusal = Refusal::None;
    mutable bool m_changed = false;
};

// What the edit says when it did not take all the user put in.
QString refusalText(QLineEdit* edit, LineEntryValidator::Refusal why, const QString& refused) {
    const QString caption = captionOf(edit);
    const QString field = caption.isEmpty() ? Translate_Word(QStringLiteral("This field")) : caption;
    switch (why) {
    case LineEntryValidator::Refusal::Control:
        return Translate_Word(QStringLiteral("%1 takes no control character; the text was not taken"))
            .arg(field);
    case LineEntryValidator::Refusal::Rule:
        return Translate_Word(QStringLiteral("%1 does not take \"%2\"")).arg(field, refused.left(40));
    default:
        return Translate_Word(QStringLiteral("%1 holds at most %2 characters"))
            .arg(field)
            .arg(edit->maxLength());
    }
}

bool belongsToAnotherControl(const QLineEdit* edit) {
    for (const QObject* p = edit->parent(); p; p = p->parent())
        if (qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

// The note goes at the user's next key or click in the field: what he does next is a new entry.
class NoteCloser final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                hideNote(edit);
        return false;
    }
};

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
    if (!edit || dynamic_cast<const LineEntryValidator*>(edit->validator()) || !edit->inputMask().isEmpty() ||
        belongsToAnotherControl(edit))
        return;
    auto* validator = new LineEntryValidator(edit, edit->validator());
    edit->setValidator(validator);
    edit->installEventFilter(new NoteCloser(validator));
    // A change the guard altered comes back as a text set anew, which Qt counts as not modified: it is
    // the user's all the same, and a data-aware edit writes only a modified text.
    QObject::connect(edit, &QLineEdit::textEdited, validator, [edit, validator] {
        if (validator->takeChanged())
            edit->setModified(true);
    });
    QObject::connect(edit, &QLineEdit::inputRejected, validator, [edit, validator] {
        // A stored text the program puts in the edit is no input of the user's.
        const LineEntryValidator::Refusal why = validator->takeRefusal();
        if (why != LineEntryValidator::Refusal::Program)
            showNote(edit, refusalText(edit, why, validator->refusedText()));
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
