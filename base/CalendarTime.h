#pragma once

// A calendar time in whole units, of no zone by itself: local, UTC or a
// camera's clock, as the one who holds it says.
struct CalendarTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
