#pragma once
// A workbook calculator for the laboratory's tests: it keeps the cells written, answers reads from
// them (a text "#DIV/0!" reads as an error value), records the files loaded, the macros run and its
// visibility, and answers with the statuses a test queues. A formula is a function of the cells.

#include "platform/spreadsheet_calc.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <utility>

class ScriptedCalc final : public SpreadsheetCalculator {
public:
    using Cells = std::map<std::pair<int, int>, QVariant>;
    std::deque<Status> openAnswers, writeAnswers, readAnswers;
    Cells cells;
    // Cells computed from the others when read: (row, column) -> formula.
    std::map<std::pair<int, int>, std::function<QVariant(const Cells&)>> formulas;
    // What a macro does when run, by name.
    std::map<QString, std::function<void(Cells&)>> macroBodies;
    QStringList opened, macros;
    QList<std::pair<std::pair<int, int>, QVariant>> writes; // in order
    int closes = 0;
    bool visible = false;

    Status open(const QString& path, bool) override {
        opened << path;
        cells.clear();
        return next(openAnswers);
    }
    Status write(int row, int column, const QVariant& value) override {
        const Status s = next(writeAnswers);
        if (s == Status::Ok) {
            cells[{row, column}] = value;
            writes.append({{row, column}, value});
        }
        return s;
    }
    Status read(int row, int column, Cell* cell) override {
        const Status s = next(readAnswers);
        if (s != Status::Ok)
            return s;
        QVariant v;
        if (const auto f = formulas.find({row, column}); f != formulas.end())
            v = f->second(cells);
        else if (const auto it = cells.find({row, column}); it != cells.end())
            v = it->second;
        if (!v.isValid())
            *cell = {};
        else if (v.toString() == QLatin1String("#DIV/0!"))
            *cell = {Cell::Error, v};
        else if (v.typeId() == QMetaType::QString)
            *cell = {Cell::Text, v};
        else
            *cell = {Cell::Number, v};
        return Status::Ok;
    }
    Status setVisible(bool v) override {
        visible = v;
        return Status::Ok;
    }
    bool isVisible() const override { return visible; }
    Status runMacro(const QString& name) override {
        macros << name;
        if (const auto it = macroBodies.find(name); it != macroBodies.end())
            it->second(cells);
        return Status::Ok;
    }
    void close() override { ++closes; }
    QString lastError() const override { return QStringLiteral("scripted"); }

    QVariant at(int row, int column) const {
        const auto it = cells.find({row, column});
        return it == cells.end() ? QVariant() : it->second;
    }

private:
    static Status next(std::deque<Status>& q) {
        if (q.empty())
            return Status::Ok;
        const Status s = q.front();
        q.pop_front();
        return s;
    }
};
