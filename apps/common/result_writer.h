// The writers of the command-line interface: every notation of an instant, one field after another,
// as a labelled text block, a CSV row or a JSON object. They only format; the fields come computed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "timelib/instant.h"

namespace cli {

enum class Format { text, csv, json };

// The fields in their order: the CSV header, the JSON keys and the text labels.
inline constexpr const char* kFieldNames[] = {
    "input",          "gps_week",        "gps_seconds", "utc",        "jd",          "mjd",      "gmt",
    "shuttle_year",   "shuttle_seconds", "unix",        "tai",        "gps_minus_utc", "day_of_week",
    "week_10bit",     "rollovers",       "gal_week",    "gal_seconds", "bds_week",    "bds_seconds",
};

// Longest input that a result can carry; longer inputs are refused before they reach a writer.
inline constexpr std::size_t kMaxInputLength = 256;

// Formats results into a buffer of its own and writes it to out in large blocks.
class ResultWriter {
public:
    ResultWriter(Format format, std::FILE* out);
    ~ResultWriter();
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // One result: input as given (at most kMaxInputLength characters) and its notations.
    void write(std::string_view input, const timelib::Notations& n);

    // Hands everything formatted so far to out; false once any write to out has failed.
    bool flush();
    bool failed() const { return failed_; }
    int writeError() const { return writeError_; } // errno of the failed write

private:
    char* row(char* p, std::string_view input, const timelib::Notations& n);

    Format format_;
    std::FILE* out_;
    char* buffer_;
    char* end_;
    std::size_t rows_ = 0;
    bool failed_ = false;
    int writeError_ = 0;
    // The text of the last gps_minus_utc, which changes only at a step of TAI-UTC.
    double lastOffset_;
    char offsetText_[32];
    std::size_t offsetLength_ = 0;
};

} // namespace cli
