/*
 * Turns a caught exception into text for the user by asking a process-wide list of functions in
 * the order they were added. User_Error_Text writes the whole text to a log before it returns the
 * plain words. Column captions come from one replaceable function, with words built from the
 * column's name as the fallback.
 */
#include "core/runtime/error_words.h"

#include "core/runtime/log.h"

#include <QMutex>
#include <vector>

namespace {

QMutex& wordsMutex() {
    static QMutex m;
    return m;
}

std::vector<ErrorWords>& allWords() {
    static std::vector<ErrorWords> v;
    return v;
}

// Its own lock: the words of an error, asked under the words' lock, ask the caption.
QMutex& captionMutex() {
    static QMutex m;
    return m;
}

ColumnCaption& columnCaption() {
    static ColumnCaption caption;
    return caption;
}

} // namespace

void Add_Error_Words(ErrorWords words) {
    QMutexLocker lock(&wordsMutex());
    allWords().push_back(std::move(words));
}

ErrorWording Error_Wording(const std::exception& e) {
    QMutexLocker lock(&wordsMutex());
    // These functions run while the list is locked, and QMutex is not recursive by default, so one
    // that calls Error_Wording or Add_Error_Words would deadlock.
    for (const ErrorWords& words : allWords())
        if (ErrorWording w = words(e); !w.words.isEmpty())
            return w;
    return {};
}

QString Error_Words(const std::exception& e) {
    return Error_Wording(e).words;
}

void Log_Caught_Error(const QString& text, const ErrorWording& wording) {
    if (wording.refusal)
        Write_Log(text);
    else
        Log_Err(text, kLogPlainError);
}

QString User_Error_Text(const std::exception& e) {
    const QString whole = QString::fromUtf8(e.what());
    const ErrorWording wording = Error_Wording(e);
    if (wording.words.isEmpty())
        return whole;
    Log_Caught_Error(whole, wording);
    return wording.words;
}

void Set_Column_Caption(ColumnCaption caption) {
    QMutexLocker lock(&captionMutex());
    columnCaption() = std::move(caption);
}

QString Column_Caption(const QString& table, const QString& column) {
    ColumnCaption caption;
    {
        // Only the copy is made under the lock; the caption function runs after its release and
        // may take this lock again.
        QMutexLocker lock(&captionMutex());
        caption = columnCaption();
    }
    if (caption)
        if (const QString c = caption(table, column).trimmed(); !c.isEmpty())
            return c;
    QStringList words;
    // Empty parts are dropped, so "UNIT__ID" gives "Unit Id" with a single space.
    for (const QString& part : column.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        words << part.left(1).toUpper() + part.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}
