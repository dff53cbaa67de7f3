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

QString Error_Words(const std::exception& e) {
    QMutexLocker lock(&wordsMutex());
    for (const ErrorWords& words : allWords())
        if (const QString w = words(e); !w.isEmpty())
            return w;
    return {};
}

namespace {
NotAnsweredTest& notAnsweredTest() {
    static NotAnsweredTest test;
    return test;
}
} // namespace

void Set_Not_Answered_Test(NotAnsweredTest test) {
    QMutexLocker lock(&wordsMutex());
    notAnsweredTest() = std::move(test);
}

bool Is_Not_Answered(const std::exception& e) {
    NotAnsweredTest test;
    {
        QMutexLocker lock(&wordsMutex());
        test = notAnsweredTest();
    }
    return test && test(e);
}

QString User_Error_Text(const std::exception& e) {
    const QString whole = QString::fromUtf8(e.what());
    const QString words = Error_Words(e);
    if (words.isEmpty())
        return whole;
    Log_Err(whole, kLogPlainError);
    return words;
}

void Set_Column_Caption(ColumnCaption caption) {
    QMutexLocker lock(&captionMutex());
    columnCaption() = std::move(caption);
}

QString Column_Caption(const QString& table, const QString& column) {
    ColumnCaption caption;
    {
        QMutexLocker lock(&captionMutex());
        caption = columnCaption();
    }
    if (caption)
        if (const QString c = caption(table, column).trimmed(); !c.isEmpty())
            return c;
    QStringList words;
    for (const QString& part : column.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        words << part.left(1).toUpper() + part.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}
