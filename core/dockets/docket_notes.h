#pragma once
// Free-text remarks and explanations on a delivery docket. A note is kept in rows of at most 80
// characters; row i (from 1) is stamped (i - 1) x 0.00001 day (0.864 s) after the given time, so the
// rows read back in text order by time.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>

// The trimmed text in pieces of at most 80 characters; none for a blank text.
QStringList Split_Docket_Note(const QString& text);

// Stores the remark rows. A row that cannot be stored is logged and shown (after the caller's
// transaction ends, when it holds one), and the next ones are still tried.
void Insert_Shd_Remark(int plant, int docketNumber, const QString& text, DateTime time);

// Stores the explanation rows (void and credit reasons are type 1, sample information type 10),
// signed by the logged-in user, all or none. Database errors reach the caller.
void Insert_Shd_Explain(int plant, int docketNumber, int type, const QString& text, DateTime time, int code);
