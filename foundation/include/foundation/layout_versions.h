// The version ids of the state files' layouts: one constant each, and the only way a record table,
// a loader or a saver names a layout. A LayoutVersion is made nowhere else, so an id that no
// layout had ("BG_1044", "BG_1O43") or a bare text where a layout belongs does not compile.
//
// Ids are "BG_" and four digits in an 8-byte field, compared byte-wise. A file of a layout holds
// every field that layout or an earlier one brought; files from BG_1012 up to BG_1018 share one
// layout and are all read as BG_1012's.
#pragma once
#include <string_view>

class LayoutVersion {
public:
    constexpr std::string_view text() const { return text_; }
    // A gate written over texts takes the id's.
    constexpr operator std::string_view() const { return text_; }

    static const LayoutVersion BG_1012, BG_1018, BG_1019, BG_1020, BG_1021, BG_1022, BG_1023, BG_1024,
        BG_1025, BG_1026, BG_1027, BG_1028, BG_1029, BG_1030, BG_1031, BG_1032, BG_1033, BG_1034, BG_1035,
        BG_1036, BG_1037, BG_1038, BG_1039, BG_1040, BG_1041, BG_1042, BG_1043;

private:
    constexpr explicit LayoutVersion(const char* text) : text_(text) {}
    const char* text_;
};

// The oldest layout a file may have.
inline constexpr LayoutVersion LayoutVersion::BG_1012{"BG_1012"};
inline constexpr LayoutVersion LayoutVersion::BG_1018{"BG_1018"};
inline constexpr LayoutVersion LayoutVersion::BG_1019{"BG_1019"};
inline constexpr LayoutVersion LayoutVersion::BG_1020{"BG_1020"};
inline constexpr LayoutVersion LayoutVersion::BG_1021{"BG_1021"};
inline constexpr LayoutVersion LayoutVersion::BG_1022{"BG_1022"};
inline constexpr LayoutVersion LayoutVersion::BG_1023{"BG_1023"};
inline constexpr LayoutVersion LayoutVersion::BG_1024{"BG_1024"};
inline constexpr LayoutVersion LayoutVersion::BG_1025{"BG_1025"};
inline constexpr LayoutVersion LayoutVersion::BG_1026{"BG_1026"};
inline constexpr LayoutVersion LayoutVersion::BG_1027{"BG_1027"};
inline constexpr LayoutVersion LayoutVersion::BG_1028{"BG_1028"};
inline constexpr LayoutVersion LayoutVersion::BG_1029{"BG_1029"};
inline constexpr LayoutVersion LayoutVersion::BG_1030{"BG_1030"};
inline constexpr LayoutVersion LayoutVersion::BG_1031{"BG_1031"};
inline constexpr LayoutVersion LayoutVersion::BG_1032{"BG_1032"};
inline constexpr LayoutVersion LayoutVersion::BG_1033{"BG_1033"};
inline constexpr LayoutVersion LayoutVersion::BG_1034{"BG_1034"};
inline constexpr LayoutVersion LayoutVersion::BG_1035{"BG_1035"};
inline constexpr LayoutVersion LayoutVersion::BG_1036{"BG_1036"};
inline constexpr LayoutVersion LayoutVersion::BG_1037{"BG_1037"};
// Every file of a session from this layout on ends with a tail: fields added in this layout,
// after all of the file's older records. One id gates every such field of every file (the
// header's generator state, each department's own additions, the core's additions to every
// file), so a new field joins a tail instead of taking a new id; only a field that changes width
// takes one. Files of this layout are read by programs already out, though: a field joining a
// tail later takes the next id, and the files before it read without it.
inline constexpr LayoutVersion LayoutVersion::BG_1038{"BG_1038"};
// Finance's money in 64 bits (older files keep 32).
inline constexpr LayoutVersion LayoutVersion::BG_1039{"BG_1039"};
// The unit counts that sum orders in 32 bits (Marketing's firm orders, backlog and units
// ordered, Production's and Purchasing's units on order; older files keep 16); Marketing's and
// Purchasing's sums of money in 64; the shift mode in the header's tail.
inline constexpr LayoutVersion LayoutVersion::BG_1040{"BG_1040"};
// Finance's graph points at the end of its record (older files read without them).
inline constexpr LayoutVersion LayoutVersion::BG_1041{"BG_1041"};
// In 32 bits (older files keep 16): Marketing's day's and month's lost, rejected and cancelled
// units, a contract's units ordered, Marketing's forecast and plan, Production's forecast slots
// and Finance's copy of the units on order; a new product's material cost in 64.
inline constexpr LayoutVersion LayoutVersion::BG_1042{"BG_1042"};
// In 64 bits: the units at a job's outputs and inputs and a machine's sums of them (older files
// keep 16 and 32), Production's order and work order priorities, Marketing's expected demand,
// forecast and plan and Production's forecast slots, a product's lead-time sums. In 32 bits
// (older files keep 16): Marketing's open-order price and demand estimates, a machine unit's
// minutes left, a supplier's lead samples, an order's lead days, a product's lead-time counts,
// entry count and block ends.
inline constexpr LayoutVersion LayoutVersion::BG_1043{"BG_1043"};

// The names the tables and loaders write.
inline constexpr const LayoutVersion& BG_1012 = LayoutVersion::BG_1012;
inline constexpr const LayoutVersion& BG_1018 = LayoutVersion::BG_1018;
inline constexpr const LayoutVersion& BG_1019 = LayoutVersion::BG_1019;
inline constexpr const LayoutVersion& BG_1020 = LayoutVersion::BG_1020;
inline constexpr const LayoutVersion& BG_1021 = LayoutVersion::BG_1021;
inline constexpr const LayoutVersion& BG_1022 = LayoutVersion::BG_1022;
inline constexpr const LayoutVersion& BG_1023 = LayoutVersion::BG_1023;
inline constexpr const LayoutVersion& BG_1024 = LayoutVersion::BG_1024;
inline constexpr const LayoutVersion& BG_1025 = LayoutVersion::BG_1025;
inline constexpr const LayoutVersion& BG_1026 = LayoutVersion::BG_1026;
inline constexpr const LayoutVersion& BG_1027 = LayoutVersion::BG_1027;
inline constexpr const LayoutVersion& BG_1028 = LayoutVersion::BG_1028;
inline constexpr const LayoutVersion& BG_1029 = LayoutVersion::BG_1029;
inline constexpr const LayoutVersion& BG_1030 = LayoutVersion::BG_1030;
inline constexpr const LayoutVersion& BG_1031 = LayoutVersion::BG_1031;
inline constexpr const LayoutVersion& BG_1032 = LayoutVersion::BG_1032;
inline constexpr const LayoutVersion& BG_1033 = LayoutVersion::BG_1033;
inline constexpr const LayoutVersion& BG_1034 = LayoutVersion::BG_1034;
inline constexpr const LayoutVersion& BG_1035 = LayoutVersion::BG_1035;
inline constexpr const LayoutVersion& BG_1036 = LayoutVersion::BG_1036;
inline constexpr const LayoutVersion& BG_1037 = LayoutVersion::BG_1037;
inline constexpr const LayoutVersion& BG_1038 = LayoutVersion::BG_1038;
inline constexpr const LayoutVersion& BG_1039 = LayoutVersion::BG_1039;
inline constexpr const LayoutVersion& BG_1040 = LayoutVersion::BG_1040;
inline constexpr const LayoutVersion& BG_1041 = LayoutVersion::BG_1041;
inline constexpr const LayoutVersion& BG_1042 = LayoutVersion::BG_1042;
inline constexpr const LayoutVersion& BG_1043 = LayoutVersion::BG_1043;
