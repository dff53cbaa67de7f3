/*
 * Builds an SQL condition from whichever parts of the caller's context are set, leaving out the
 * rest.
 */
#include "dockets/docket_chooser.h"

#include "core/db/db_query.h"
#include "core/db/dialect.h"

#include <QStringList>

QString Docket_Chooser_Condition(const DocketChooserContext& c) {
    QStringList parts;
    if (c.customer > 0)
        parts << QStringLiteral(" SHD_CUST_CODE = %1 and SHD_SITE = %2").arg(c.customer).arg(c.site);
    // Order number 0 still filters, unlike customer or plant 0.
    if (c.order >= 0)
        parts << QStringLiteral(" SHD_ORDER_NO = %1 and SHD_ORDER_PLANT = %2").arg(c.order).arg(c.orderPlant);
    if (c.plant > 0)
        parts << QStringLiteral(" SHD_PLANT = %1").arg(c.plant);
    if (!c.item.isEmpty()) {
        // Opened only to learn the database kind, which the literal's quoting depends on.
        TQZRZQQuery main;
        main.setDatabaseNumber(0);
        parts << QStringLiteral(" SHD_ITEM = ") + Dialect::literal(main.dbKind(), c.item);
    }
    return parts.join(QStringLiteral(" and "));
}
