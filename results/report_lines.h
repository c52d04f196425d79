// The line classifier of the TDC, MDT, RIO and RIO2 files: line kinds and the line-number check.
#pragma once

#include <string>
#include <string_view>

/// The kind of a line; the value is the kind's number.
enum line_kind {
    NN_COMMANDE = 0, // "C0" (not in the RIO context, where "C0" is a comment)
    NN_DATE = 1, // "H0"
    NN_ENTETE = 2, // "E0"
    NN_ENDRIO = 3, // "E00"
    NN_NOMMACHINE = 4, // "E1"
    NN_VERMACHINE = 5, // "E2"
    NN_TYPSERVICE = 6, // "E3"
    NN_NOMSOURCE = 7, // "E4"
    NN_VERSOURCE = 8, // "E5"
    NN_NOMTEST = 9, // "E6"
    NN_CIBLE = 10, // "E7"
    NN_VERPREPRO = 11, // "E8"
    NN_LANGAGE = 12, // "E9"
    NN_VERTEST = 13, // "E10"
    NN_INCLPTU = 14, // "E11"
    NN_POSPTU = 15, // "E12"
    NN_POSSTUBPTU = 16, // "E13"
    NN_POSELEMPTU = 17, // "E14"
    NN_POSENVPTU = 18, // "E15"
    NN_POSTESTPTU = 19, // "E16"
    NN_POSSERVPTU = 20, // "E17"
    NN_NOMSGDB = 21, // "E20"
    NN_FICDONNEES = 22, // "E30"
    NN_SIGNADA95 = 23, // "E99"
    NN_MDTNAME = 24, // "E98"
    NN_STUB = 25, // "M"
    NN_ENDSTUB = 26, // "M" with line number 0
    NN_PARAMSTUB = 27, // "L"
    NN_OPERATION = 28, // "O"
    NN_TEST = 29, // "T"
    NN_REPEAT = 30, // "R"
    NN_VAR = 31, // "V"
    NN_INIT = 32, // "N"
    NN_ARRAY = 33, // "A"
    NN_FAMILLY = 34, // "F"
    NN_SERVICE = 35, // "S"
    NN_INSERT = 36, // "I"
    NN_COMMENT = 37, // "C", "X"
    NN_REQUIREMENT = 38, // "Q"
    NN_STRUCT = 39, // "P"
    NN_USE = 40, // "U"
    NN_BLOC = 41, // "B"
    NN_EXCEPTION = 42, // "W"
    NN_COVERAGE = 43, // "D" in the TDC context
    NN_ARRAYADA95 = 44, // "K"
    NN_SGDB = 45, // "G"
    NN_CONSTLEARN = 46, // "J"
    NN_CONTROL_KEY = 47, // "E97"
    NN_DUREE_TEST = 48, // "D" in every context but the TDC one
    NN_DEFAULT = 49, // "*", an empty line, or an unknown first character
};

/// The numbering contexts: each checks its line numbers with its own counter. RIO covers the header of
/// the RIO file and the bodies of both results files; the RIO2 file's header has its own context.
enum numbering_context { CONTEXT_TDC, CONTEXT_RIO, CONTEXT_RIO2_HEADER, CONTEXT_MDT };

/// What the classifier found in a line. `number` is 0 when the line has none (header codes, NN_DEFAULT,
/// a letter not followed by a digit); a number too large for an int is taken as INT_MAX. `rest` is the
/// text after the line's first space with leading and trailing blanks removed, for the kinds that take
/// one and only when the line was accepted by the sequence check; empty otherwise.
struct classified_line {
    line_kind kind;
    int number;
    std::string rest;
};

/// `classified_line` with `rest` as a view into the classified line, valid as long as that line is.
struct classified_view {
    line_kind kind;
    int number;
    std::string_view rest;
};

/// Classifies `line` in `context`, checks its line number against the context's counter and moves the
/// numbering state on (counters, stub block, stub count, RIO test base). Problems are reported here
/// and never stop the classification: INCLIGTDC for an unknown first character, STXERRTDC (warning)
/// for a missing digit, an "M" line outside the MDT and RIO contexts or a line out of sequence, and
/// STXERRTDC (error) for a TDC line without the rest its kind needs. Any byte text is accepted.
[[nodiscard]] classified_line classify_line(std::string_view line, numbering_context context);

/// `classify_line` without copying the rest: for readers that only look at it or intern it.
[[nodiscard]] classified_view classify_line_view(std::string_view line, numbering_context context);

/// The number written after the first character of the look-ahead line of `channel` (read as
/// text_to_int reads it), or -1 when there is no look-ahead line or its second character is not a
/// digit. Does not read.
[[nodiscard]] int peek_number(int channel);

/// Sets the whole numbering state back to its start: counters, saved counters, stub-block flag, stub
/// count, RIO test base and reset-pending flag all 0. The run never calls it; tests do.
void reset_line_numbering();

/// True between an "M" line with a number other than 0 and the next "M0" line, in whatever context.
bool in_stub_block();

/// Number of "M" lines with a number other than 0 classified in the MDT context so far.
int mdt_stub_count();

/// The current line counter of `context`.
int line_counter(numbering_context context);

/// The RIO test base: the number of the last "T" line of the results, to which the RIO counter goes
/// back after an "M", "N" or "T" line. Setting it changes neither the counter nor the reset-pending
/// flag.
int rio_test_base();
void set_rio_test_base(int base);
