// Local wall clock and date-time values. Dates are stored as text in one fixed pattern,
// "yyyy-MM-dd HH:mm:ss"; the minimum date is 0001-01-01 00:00:00.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A local date and time to the second, with calendar arithmetic (proleptic Gregorian).
class DateTime {
public:
    DateTime() = default;  // the minimum date
    static std::optional<DateTime> fromFields(int year, int month, int day, int hour = 0,
                                              int minute = 0, int second = 0) {
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
            day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
            second < 0 || second > 59)
            return std::nullopt;
        return DateTime(daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                        second);
    }
    static DateTime minValue() { return DateTime{}; }
    // 9999-12-31 23:59:59. Arithmetic stops at the two ends rather than leave the years that
    // the text pattern can hold.
    static DateTime maxValue() { return DateTime(kMaxSeconds); }

    // Parses exactly "yyyy-MM-dd HH:mm:ss"; anything else is no date.
    static std::optional<DateTime> parse(std::string_view text) {
        if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
            text[13] != ':' || text[16] != ':')
            return std::nullopt;
        auto num = [&](std::size_t pos, std::size_t len, int& out) {
            out = 0;
            for (std::size_t i = pos; i < pos + len; ++i) {
                if (text[i] < '0' || text[i] > '9') return false;
                out = out * 10 + (text[i] - '0');
            }
            return true;
        };
        int y, mo, d, h, mi, s;
        if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) ||
            !num(17, 2, s))
            return std::nullopt;
        return fromFields(y, mo, d, h, mi, s);
    }

    std::string toText() const {
        int y, mo, d;
        civilFromDays(days(), y, mo, d);
        const std::int64_t sec = secondsOfDay();
        char buf[80];  // room for six ints of any value, so no truncation is possible
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d,
                      static_cast<int>(sec / 3600), static_cast<int>(sec / 60 % 60),
                      static_cast<int>(sec % 60));
        return buf;
    }

    int year() const {
        int y, m, d;
        civilFromDays(days(), y, m, d);
        return y;
    }
    int month() const {
        int y, m, d;
        civilFromDays(days(), y, m, d);
        return m;
    }
    int day() const {
        int y, m, d;
        civilFromDays(days(), y, m, d);
        return d;
    }
    int hour() const { return static_cast<int>(secondsOfDay() / 3600); }
    int minute() const { return static_cast<int>(secondsOfDay() / 60 % 60); }
    int second() const { return static_cast<int>(secondsOfDay() % 60); }

    // Midnight of the same calendar day.
    DateTime date() const { return DateTime(days() * 86400); }
    DateTime addSeconds(std::int64_t s) const {
        // seconds_ is within [0, kMaxSeconds], so clamping `s` first keeps the sum in range.
        if (s > kMaxSeconds) s = kMaxSeconds;
        if (s < -kMaxSeconds) s = -kMaxSeconds;
        return DateTime(seconds_ + s);
    }
    // Whole seconds of `minutes`, truncated toward zero; NaN adds nothing.
    DateTime addMinutes(double minutes) const {
        const double s = minutes * 60.0;
        if (!(s == s)) return *this;
        if (s >= static_cast<double>(kMaxSeconds)) return addSeconds(kMaxSeconds);
        if (s <= -static_cast<double>(kMaxSeconds)) return addSeconds(-kMaxSeconds);
        return addSeconds(static_cast<std::int64_t>(s));
    }
    DateTime addDays(int d) const { return addSeconds(std::int64_t{d} * 86400); }
    // Signed difference this - other.
    double minutesSince(const DateTime& other) const {
        return static_cast<double>(seconds_ - other.seconds_) / 60.0;
    }
    std::int64_t secondsSince(const DateTime& other) const { return seconds_ - other.seconds_; }
    // Seconds since 0001-01-01 00:00:00.
    std::int64_t totalSeconds() const { return seconds_; }

    auto operator<=>(const DateTime&) const = default;

private:
    static constexpr std::int64_t kMaxSeconds = 3652059LL * 86400 - 1;  // 9999-12-31 23:59:59

    explicit DateTime(std::int64_t s) : seconds_(s < 0 ? 0 : s > kMaxSeconds ? kMaxSeconds : s) {}
    std::int64_t days() const { return seconds_ / 86400; }
    std::int64_t secondsOfDay() const { return seconds_ % 86400; }

    static bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
    static int daysInMonth(int y, int m) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m == 2 && leap(y) ? 29 : kDays[m - 1];
    }
    // Days since 0001-01-01 (H. Hinnant's civil algorithms, shifted to year 1).
    static std::int64_t daysFromCivil(int y, int m, int d) {
        y -= m <= 2;
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<std::int64_t>(doe) - 306;  // 0001-01-01 -> 0
    }
    static void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
        z += 306;
        const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
        const unsigned doe = static_cast<unsigned>(z - era * 146097);
        const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const unsigned mp = (5 * doy + 2) / 153;
        d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        y = static_cast<int>(yoe + era * 400 + (m <= 2));
    }

    std::int64_t seconds_ = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual DateTime now() const = 0;
    // Today's date at midnight.
    DateTime today() const { return now().date(); }
};

}  // namespace host
