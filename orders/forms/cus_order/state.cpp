/*
 * Defaults construction and destruction here, where order_remarks.h is included.
 */
#include "orders/forms/cus_order/state.h"

#include "orders/details/order_remarks.h"

CusOrderState::CusOrderState() = default;
CusOrderState::~CusOrderState() = default;
