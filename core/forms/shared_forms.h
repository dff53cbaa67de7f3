#pragma once
// Openers of the invoicing and report windows that master-data and customer screens show: each names
// the form's fields as the form declares them and opens it modally through the form registry. In a
// program without the window the user is told it is not available and nothing happens.

#include <QString>
#include <QVariantList>

class QWidget;

// The tax exemptions of one tax code (-1: all codes) for a customer, walk-in customer and job site.
struct TaxExemptionsScope {
    int taxCode = -1;
    int custCode = 0;
    int walkinCode = 0;
    int jobSite = 0;
    QString custName;
    QString walkinName;
    QString jobSiteName;
};
void Show_Tax_Exemptions(const TaxExemptionsScope& scope, QWidget* owner = nullptr);

// A range of invoices or receipts; with doRange the view opens on it at once.
struct DocumentRange {
    bool doRange = false;
    int type = 0;
    double fromDate = 0;
    double toDate = 0;
    int fromBranch = 0;
    int toBranch = 0;
    int fromNumber = 0;
    int toNumber = 0;
    // Receipts only; set when not empty: the status ("0".."3"), and a range by walk-in customer (the
    // walk-in branch) or by customer (its number).
    QString status;
    QString walkinBranch;
    QString customer;
};
void Show_Invoice_View(const DocumentRange& range, QWidget* owner = nullptr);
void Show_Receipts_View(const DocumentRange& range, QWidget* owner = nullptr);

// The generic window of one user table: its definition, parameters, bounds (0: default) and what the
// user may do there.
struct TableWindowRequest {
    int tableDefNo = 0;
    int dbId = 0;
    QVariantList params;
    bool qbfBefore = false;
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    bool securitySet = false;
    bool enableDesign = false;
    bool enableModify = false;
    bool enableDelete = false;
    bool enableAdd = false;
    // The window's name, under which it keeps its place; empty: the window's own.
    QString windowName;
};
void Show_Table_Window(const TableWindowRequest& request, QWidget* owner = nullptr);
