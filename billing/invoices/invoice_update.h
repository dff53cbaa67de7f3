#pragma once
// Changing an existing invoice's collection mode (the units digit of its status: 0 manual, else the
// account's payment mode) and its due date. Each change writes the invoice and its log row
// (XQ_INV_CHANGE) in one transaction.

#include "billing/rows/invoice_rows.h"

// Which collection buttons an invoice of the status offers: automatic collection from status 10 or
// 19, manual collection from 11 to 19. Below 10 (not printed) and from 20 (collected or cancelled)
// only the due date changes.
struct CollectionChoices {
    bool manual = false;
    bool automatic = false;
    friend bool operator==(const CollectionChoices&, const CollectionChoices&) = default;
};
CollectionChoices Collection_Choices(int status);
inline constexpr int kManualCollectionStatus = 10;
// The status of automatic collection by the account's payment mode.
constexpr int autoCollectionStatus(int paymentMode) {
    return paymentMode + 10;
}

// Writes the new status and due date and logs the change (old and new of both, employee 0, now).
void Apply_Invoice_Update(const InvoiceKey& invoice, int oldStatus, int newStatus, DateTime oldDueDate,
                          DateTime newDueDate, DateTime now);
