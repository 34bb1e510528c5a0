// The writers of the command-line interface: every notation of an instant, one field after another,
// as a labelled text block, a CSV row or a JSON object, the fields of fields.h in the order chosen.
// They only format; the fields come computed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>

#include "notations/fields.h"
#include "notations/notation_input.h"
#include "timelib/exact_instant.h"
#include "timelib/instant.h"

namespace cli {

using namespace notations;

enum class Format { text, csv, json };

// Formats results into a buffer of its own and writes it to out in large blocks.
class ResultWriter {
public:
    // fields: the fields of every result, in their order.
    ResultWriter(Format format, std::FILE* out, const FieldList& fields = FieldList::all());
    ~ResultWriter();
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // One result: input as given (at most kMaxInputLength characters) and its notations.
    void write(std::string_view input, const timelib::Notations& n);
    // One result of an exact instant, written at its precision.
    void write(std::string_view input, const timelib::ExactNotations& n);

    // The instant elapsed counts from (--epoch), as each kind of result has it.
    void setEpoch(const timelib::Notations& epoch) { formatter_.setEpoch(epoch); }
    void setEpoch(const timelib::ExactInstant& epoch) { formatter_.setEpoch(epoch); }

    // Hands everything formatted so far to out; false once any write to out has failed.
    bool flush();
    bool failed() const { return failed_; }
    int writeError() const { return writeError_; } // errno of the failed write

private:
    char* row(char* p, std::string_view input, const timelib::Notations& n);

    Format format_;
    std::FILE* out_;
    FieldList fields_;
    FieldFormatter formatter_;
public:
    // The text before and after each chosen field's own.
    struct Piece {
        char text[32];
        unsigned char length;
    };

private:
    char* input(char* p, std::string_view input) const;
    template <std::size_t... I>
    char* allFields(char* p, std::string_view input, const timelib::Notations& n, std::index_sequence<I...>);
    // The same for an exact instant at precision P.
    template <int P, std::size_t... I>
    char* allExactFields(char* p, std::string_view input, const timelib::ExactNotations& n, std::index_sequence<I...>);
    template <int P>
    char* exactRow(char* p, std::string_view input, const timelib::ExactNotations& n);
    bool allInOrder_ = false;
    Piece lead_[kAllFieldCount];
    Piece trail_[kAllFieldCount];
    char* buffer_;
    char* end_;
    std::size_t rows_ = 0;
    bool failed_ = false;
    int writeError_ = 0;
};

} // namespace cli
