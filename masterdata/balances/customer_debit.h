#pragma once
// The customer's debit of priced, uninvoiced dockets moved by one new docket's value.

// Adds the amount (currency units) to the customer's DEBIT_SHIPING_DOCUMENTS; the rows changed.
int Add_Docket_Debit(int customer, double amount);
