// The indicator panes' values.
#include "app/panes.h"
#include "foundation/binfile.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/record_fields.h"
#include "foundation/scenario_items.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

// The six period figures come from record 1 of the "STATUS" section into periods[0..5] in order.
// Any figure outside 0..MAX_FIGURE is refused with an error naming its item, such as "period 3".
void CReputationPane::LoadStatusSection(DataFile& file)
{
    const RecordScope scope("Reputation:");
    // A figure the saved record would refuse is refused here: otherwise the session runs
    // and every save of it is refused.
    constexpr ScenarioItem period = number_item(1, "period", 0, MAX_FIGURE);
    std::string text, rec;
    find_section(file, "STATUS", text, 1);
    get_record(1, 1, text, rec);
    for (int i = 0; i < 6; ++i) {
        const std::string words = "period " + std::to_string(i + 1);
        name_next_item(words.c_str());
        const double v = get_item_float(static_cast<int16_t>(i + 1), rec);
        if (!period.holds(v)) {
            // The error position is set to the bad item, and a copy of the item carries the
            // per-period words so the refusal says which period failed.
            data_file_position().item = static_cast<int16_t>(i + 1);
            ScenarioItem it = period;
            it.words = words.c_str();
            data_load_error(LOAD_ITEM, item_refusal(it, v));
        }
        periods[i] = static_cast<float>(v);
    }
    // The last period, at index 5, is the current figure; displayed is worked out from all six.
    current_figure = periods[5];
    displayed = SixPeriodAverage();
}

// Period i+1 gets weight i+1, and the weights 1..6 sum to 21. So six periods of 2.0 average 2.0,
// and 21.0 in the last slot with zeros elsewhere gives 6.0.
float CReputationPane::SixPeriodAverage() const
{
    float sum = 0.0f;
    for (int i = 0; i < 6; ++i)
        sum += static_cast<float>(i + 1) * periods[i];
    return sum / 21.0f;
}

// The curve is three straight pieces that meet at x = 0.5 (50) and x = 2 (12.5). It reaches 0 at x
// = 4.5 and is held there; for example, x = 1 gives 37.5.
float CReputationPane::ReputationPercent(float x)
{
    float p;
    if (x < 0.5f)
        p = 100.0f - 100.0f * x;
    else if (x < 2.0f)
        p = 50.0f - 25.0f * (x - 0.5f);
    else
        p = 12.5f - 5.0f * (x - 2.0f);
    return p < 0.0f ? 0.0f : p;
}

// The figure is capped at MAX_FIGURE, the saved record's upper bound. The first period drops off,
// each one shifts down, and the new figure fills index 5.
void CReputationPane::AddPeriodValue(float lateness)
{
    lateness = std::min(lateness, MAX_FIGURE);
    current_figure = lateness;
    for (int i = 0; i < 5; ++i)
        periods[i] = periods[i + 1];
    periods[5] = lateness;
    displayed = SixPeriodAverage();
}

namespace {
// The record's figures take the domain the scenario's "STATUS" items are read in.
constexpr int64_t FIGURE_MAX = static_cast<int64_t>(CReputationPane::MAX_FIGURE);
constexpr RecordField<CReputationPane> reputation_fields[] = {
    field<&CReputationPane::displayed>(F32).within(0, FIGURE_MAX).named("reputation shown"),
    field<&CReputationPane::current_figure>(F32).within(0, FIGURE_MAX).named("reputation"),
    field<&CReputationPane::periods>(F32).within(0, FIGURE_MAX).named("reputation periods"),
};
LIST_RECORD_TABLE(reputation_fields);
// Two single floats plus six periods, at four bytes each: 8 + 24 = 32 bytes.
static_assert(file_size(reputation_fields) == 32);
} // namespace

void CReputationPane::SaveState(BinFile& file) const { write_record(file, *this, reputation_fields); }

bool CReputationPane::LoadState(BinFile& file) { return read_record(file, *this, reputation_fields); }

int32_t CReputationPane::StateBytes() { return static_cast<int32_t>(file_size(reputation_fields)); }

// Figures built in memory (a scenario's, a run's) against the same domain.
bool CReputationPane::IsValidRecord() const { return fields_within(*this, reputation_fields); }

// The seconds figure is checked against MIN_SECONDS..MAX_SECONDS before it is narrowed to int16_t,
// and the countdown restarts from it.
void CTimerPane::LoadTimerSection(DataFile& file)
{
    const RecordScope scope("Timer:");
    constexpr ScenarioItem seconds_item = whole_item(1, "seconds", MIN_SECONDS, MAX_SECONDS);
    std::string text, rec;
    find_section(file, "TIMER", text, 1);
    get_record(1, 1, text, rec);
    name_next_item(seconds_item.words);
    int32_t seconds = get_item_int(1, rec);
    if (!seconds_item.holds(seconds)) {
        DataFilePosition& pos = data_file_position();
        pos.item = 1;
        data_load_error(LOAD_ITEM, item_refusal(seconds_item, seconds));
    }
    initial = static_cast<int16_t>(seconds);
    remaining = initial;
}

// The result is true only on the call that brings remaining to zero; later calls at zero return
// false.
bool CTimerPane::CheckTimer(bool enabled, int64_t now)
{
    if (!enabled || remaining < 1) {
        // Time spent at zero is not charged when more time is added.
        last_count = now;
        return false;
    }
    // If the clock has not moved or has gone backward, nothing is charged and last_count stays as
    // it was.
    int64_t d = now - last_count;
    if (d <= 0)
        return false;
    // A long gap can jump past zero; the end is the same either way.
    int64_t left = static_cast<int64_t>(remaining) - d;
    // With remaining at 5 and d = 8, left is -3, so 0 is stored and the call returns true.
    remaining = left <= 0 ? 0 : static_cast<int32_t>(left);
    last_count = now;
    return remaining == 0;
}

// The value rounds up to the next multiple of 600 above it, capped at initial_time. Both 1250 and
// exactly 1200 give 1800, and with initial_time 1500 either gives 1500.
int16_t CTimerPane::RoundForSave(int16_t value, int16_t initial_time)
{
    int32_t v = (value / 600) * 600 + 600;
    if (v > initial_time)
        v = initial_time;
    return static_cast<int16_t>(v);
}

StatusLook status_look(int16_t run_state)
{
    switch (run_state) {
    case RUN_RUNNING: return {"Run", 0x00FF00};
    case RUN_HOLD: return {"Hold", 0x0000FF};
    case RUN_OVER: return {"Over", 0x808000};
    default: return {"Pause", 0xFFFFFF};
    }
}

static std::string two_digits(int32_t v)
{
    char b[16];
    // One-digit values get a leading zero: 7 gives "07", 12 gives "12".
    std::snprintf(b, sizeof b, v >= 10 ? "%d" : "0%d", v);
    return b;
}

std::string timer_text(int32_t remaining)
{
    // 3725 seconds gives 1 hour, (3725 - 3600) / 60 = 2 minutes and 5 seconds: "01:02:05".
    int32_t h = remaining / 3600;
    int32_t m = (remaining - 3600 * h) / 60;
    int32_t s = remaining % 60;
    return two_digits(h) + ":" + two_digits(m) + ":" + two_digits(s);
}

std::string reputation_text(float lateness)
{
    char b[32];
    // The percentage is shown rounded to a whole number and padded with spaces to at least eight
    // characters.
    std::snprintf(b, sizeof b, "%0.0f", static_cast<double>(CReputationPane::ReputationPercent(lateness)));
    std::string text = b;
    if (text.size() < 8)
        text.append(8 - text.size(), ' ');
    return text;
}

std::string cash_text(int64_t cash)
{
    // The digits come from the magnitude so the minus sign can go before the dollar sign: -1500
    // becomes "-$" followed by the separated digits of 1500.
    std::string digits = std::to_string(cash < 0 ? -static_cast<int64_t>(cash) : static_cast<int64_t>(cash));
    insert_thousands_separators(digits);
    std::string text = (cash < 0 ? "-$" : "$") + digits;
    // The text is padded with spaces to at least nine characters.
    if (text.size() < 9)
        text.append(9 - text.size(), ' ');
    return text;
}

std::string profit_text(int64_t profit, const std::string& period_end)
{
    // Unlike cash_text, the sign stays in the digit string, and insert_dollar_sign places the
    // dollar sign.
    std::string digits = std::to_string(profit);
    insert_thousands_separators(digits);
    insert_dollar_sign(digits);
    return digits + " (" + period_end + ")";
}

std::string profit_variant_text(bool with_added_value)
{
    return std::string(" (") +
           lang_translate(with_added_value ? "with added value on FG and WIP" : "stock at material cost") + ")";
}
