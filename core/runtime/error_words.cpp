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

QString User_Error_Text(const std::exception& e) {
    const QString whole = QString::fromUtf8(e.what());
    const QString words = Error_Words(e);
    if (words.isEmpty())
        return whole;
    Log_Err(whole, kLogPlainError);
    return words;
}
