/*
 * Turns a UTC file time into local time, and that into the user's date and clock text, joined by
 * one space.
 */
#include "ui/LocalTime_win.h"

SYSTEMTIME LocalTimeOf(FileTime time) {
    const FILETIME utc{time.low, time.high};
    SYSTEMTIME system{};
    SYSTEMTIME local{};
    FileTimeToSystemTime(&utc, &system);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &system, &local)) local = system;
    return local;
}

std::wstring LocalTimeText(FileTime time) {
    const SYSTEMTIME local = LocalTimeOf(time);
    wchar_t date[80] = L"";
    wchar_t clock[80] = L"";
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 80, nullptr);
    // With no flags set the time keeps its seconds, as in 14:05:09.
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, clock, 80);
    return std::wstring(date) + L" " + clock;
}
