/*
 * Takes the docket status apart and rebuilds it by remainders of 10 and 1000, with no state kept
 * between calls.
 */
#include "dockets/docket_status.h"

int Trip_Phase(int status) {
    return status % 10;
}

int Close_Status(int status) {
    return status % 1000 - status % 10 + DocketStatus::Closed;
}

bool Is_Already_Closed(int status) {
    return status > 0 && Ends_Closed(status);
}

bool Ends_Closed(int status) {
    return status % 10 == DocketStatus::Closed;
}

int Unsent_Status(int status) {
    // 1029 becomes 29; a status below 1000 comes back unchanged.
    return status % DocketStatus::SentMark;
}

bool Is_Manual_Docket_Number(int number) {
    return number > kManualDocketBase;
}

int Manual_Docket_Number(int paperNumber) {
    return paperNumber + kManualDocketBase;
}
