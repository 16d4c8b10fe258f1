// The full report's lines after its first (the record's number and forum
// name), in order, which is not the record's: a field's label line, a
// heading, or an empty line. The report is written from this table
// (listing_formats.cpp), and the tests take its lines from it.
#ifndef VINTRELL_LISTER_FULL_REPORT_H_
#define VINTRELL_LISTER_FULL_REPORT_H_

#include <cstddef>
#include <iterator>
#include <string_view>

#include "forumfile/forum_record.h"

namespace vintrell::full_report {

struct Line {
  bool shows_field = false;
  const record_layout::FieldDescription* field = nullptr;
  std::string_view heading;  // without a field; empty for an empty line
};
consteval Line Shown(std::string_view name) { return {true, &record_layout::FieldNamed(name), {}}; }
consteval Line Heading(std::string_view text) { return {false, nullptr, text}; }
inline constexpr Line kEmpty{};

inline constexpr Line kLines[] = {
    Heading("   ** Forum Configuration"),
    Shown("GoWord"),
    Shown("Service"),
    Shown("Path"),
    Shown("SavFile"),
    Shown("UserName"),
    Shown("RemDupes"),
    Shown("SaveOutBox"),
    Shown("Method"),
    kEmpty,
    Heading("   ** Pass Option Settings"),
    Shown("Pass1Active"),
    Shown("Pass2Pending"),
    Shown("ReadNew"),
    Shown("QuickScan"),
    Shown("ResetHmn"),
    Shown("PurgeBy"),
    Shown("PurgeCount"),
    Shown("SavePrg"),
    kEmpty,
    Shown("ReaWaiPass1"),
    Shown("SendOnPass1"),
    Shown("DlOnPass1"),
    Shown("UlOnPass1"),
    Shown("PermScript"),
    Shown("ReaWaiPass2"),
    kEmpty,
    Shown("NewHmn"),
    Shown("GetNames"),
    Shown("SetOptions"),
    Shown("LongScans"),
    Shown("UpdateLibs"),
    Shown("ShortScans"),
    Shown("Announcements"),
    Shown("DefSections"),
    Shown("TempScript"),
    kEmpty,
};

// How many lines one report has: the number line, then one a row.
inline constexpr std::size_t kLineCount = std::size(kLines) + 1;

// The line, counted from 1 in its report, that shows the field called
// `name`; 0 when no line does.
constexpr std::size_t LineOf(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    if (kLines[i].shows_field && kLines[i].field->name == name) return i + 2;
  }
  return 0;
}

}  // namespace vintrell::full_report

#endif  // VINTRELL_LISTER_FULL_REPORT_H_
