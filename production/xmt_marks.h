#pragma once
// The head-office transfer markers of supplier dockets and quality samples. A marker is written just
// before the record's file is made and put back when that file could not be made, so the record is
// sent by a later pass. Each write takes effect only while the marker still holds the value expected.

// A supplier docket waiting (status below 10) becomes status + 10.
bool Mark_Supp_Docket_Sent(int type, int branch, int number, int statusRead);
void Restore_Supp_Docket_Mark(int type, int branch, int number, int statusRead);

// A sample waiting (status below 0) becomes status + 1000000.
bool Mark_Sample_Sent(int number, int statusRead);
void Restore_Sample_Mark(int number, int statusRead);
