#pragma once
// The plant program's writes of a load request (XQ_SHD_TEMP) while a batch unit works on it.

// Marks the request as taken by the plant (status 99) unless it has already reached that stage;
// the rows changed.
int Mark_Request_Taken(int dispatcher, int number);
