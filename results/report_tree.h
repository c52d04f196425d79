// The nodes of the results tree (report nodes and result nodes), their free lists and the list helpers.
#pragma once

#include "types/ddt.h"
#include "types/tbsymb.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/// Kinds of report nodes, in their numbering.
enum report_kind : std::int32_t {
    N_HEADER = 0,
    N_COMMENT = 1,
    N_SERVICE = 2,
    N_TEST = 3,
    N_ELEMENT = 4,
    N_ENVIRON = 5,
    N_VARLINE = 6,
    N_STUB = 7,
    N_STUBCAL = 8,
    N_FREEDR = 9,
    N_REPEAT = 10,
};

/// Natures of result nodes, in their numbering.
enum rio_nature : std::int32_t {
    N_RIO_COMMENT = 0,
    N_RIO_REQUIREMENT = 1,
    N_RIO_TERMINAL = 2,
    N_RIO_RECORD = 3,
    N_RIO_ARRAY_DESC = 4,
    N_RIO_ARRAY_ELEM = 5,
    N_RIO_OPT = 6,
    N_RIO_FREED = 7,
    N_RIO_REPEAT = 8,
    N_RIO_EXCEPTION = 9,
};

/// Marks positions and numbers that have not been given. A position whose first number is negative is
/// unknown to the report writer.
constexpr std::int32_t UNSET_POS = -32567;

/// Where a node stands in the test script: the two numbers of an "E12" ... "E17" line or of "0_LINE".
struct ptu_position {
    std::int32_t first;
    std::int32_t second;
    friend bool operator==(const ptu_position &, const ptu_position &) = default;
};

/// A singly linked list chained through the nodes' `next`: `first` is the list as the tree sees it
/// (null = empty); `last` lets appending take constant time. Change lists through the helpers below, or
/// keep `last` in step when cutting a list by hand (emptying it is `list = {}`).
template <class Node> struct node_list {
    Node *first = nullptr;
    Node *last = nullptr;
};

struct rio_node;
struct report_node;

/// One folded execution of a test (COLLAPSE results option): its display name.
struct collapsed_record {
    collapsed_record *next;
    symbol exec_name;
};

/// Consecutive failed executions of one service that carry the same display name: each of the `count`
/// executions gives one "LI" record of the service totals. Holding a run of them once keeps the list as
/// long as the failing tests, not as the executions.
struct failed_record {
    failed_record *next;
    symbol exec_name;
    std::int32_t count;
};

/// Kind-specific fields of the report node kinds. A report node holds all of them; only those of its
/// kind carry meaning, the others stay zero. They are grouped per kind because two kinds use the same
/// field name for different things (the `parameters` of a stub and of a stub call).
struct header_part {
    symbol command_line, prepro_date, rio_date, rio2_date, postpro_options;
    symbol machine_name, machine_version, service_type, source_name, source_version, test_name;
    symbol test_version, prepro_version, language, target, sgdb, data_file;
    std::int32_t tests_nonempty, tests_empty, tests_correct, tests_incorrect;
    std::int32_t all_correct;
    std::int32_t closing;
    node_list<report_node> services;
};

struct service_part {
    ::ptu_position ptu_position;
    std::int32_t number;
    symbol info;
    std::int32_t tests_nonempty, tests_empty, tests_correct, tests_incorrect;
    std::int32_t closing;
    std::int32_t all_correct;
    node_list<failed_record> failed_tests; ///< the failed executions, in their order
    node_list<report_node> tests;
    node_list<rio_node> families; ///< N_RIO_COMMENT records: text = family, key = executions
};

struct test_part {
    ::ptu_position ptu_position;
    std::int32_t number;
    symbol family;
    std::int32_t duration_unit;
    double duration[2]; ///< per execution; -1.0 = not measured
    std::int32_t incorrect_variables;
    std::int32_t incorrect_checks;
    std::int32_t exception_count;
    collapsed_record *collapsed_first;
    collapsed_record *collapsed_last;
    std::int32_t collapsed_count;
    symbol exec_name;
    std::int32_t empty;
    std::int32_t correct;
    report_node *coverage_check;
    node_list<report_node> elements;
    rio_node *repeats; ///< N_RIO_REPEAT records chained through next_repeat
    std::int32_t closing;
};

struct element_part {
    ::ptu_position ptu_position;
    node_list<rio_node> exception_record; ///< at most one N_RIO_EXCEPTION of code 6
    node_list<report_node> variables;
    node_list<report_node> environments;
    std::int32_t number;
};

struct environment_part {
    ::ptu_position ptu_position;
    node_list<report_node> variables;
};

struct varline_part {
    symbol init_text;
    symbol expected_text;
    symbol max_text;
    std::int32_t type_index;
    ::ptu_position ptu_position;
    std::int32_t number;
    std::int32_t unreached;
    std::int32_t incorrect;
    rio_node *instance;
    report_node *repeat;
};

struct stub_part {
    ::ptu_position ptu_position;
    node_list<report_node> parameters; ///< N_VARLINE stub parameters in file order
};

struct stubcal_part {
    std::int32_t call_number;
    node_list<rio_node> parameters; ///< value trees in ascending key (parameter position) order
};

struct repeat_part {
    std::int32_t init_loop;
    std::int32_t init_alt;
    std::int32_t has_init_alt;
    std::int32_t has_init;
    std::int32_t ev_loop;
    std::int32_t ev_alt;
    std::int32_t has_ev;
    std::int32_t number;
};

/// A node of the structure the TDC and MDT files describe.
struct report_node {
    report_node *next;
    report_node *parent;
    symbol name;
    report_kind kind;
    /// 0: comments and requirements of the TDC; 1 and 2: comments and exceptions of executions 1 and 2.
    node_list<rio_node> results[3];

    header_part header;
    service_part service;
    test_part test;
    element_part element;
    environment_part environment;
    varline_part varline;
    stub_part stub;
    stubcal_part stubcal;
    repeat_part repeat;
};

/// `exec_block` flags.
constexpr std::uint8_t CORRECT = 0x02; ///< the check passed
constexpr std::uint8_t VALUED = 0x04; ///< a result line was stored

/// The results of one terminal value in one execution.
struct exec_block {
    std::uint8_t flags;
    symbol min_bound;
    symbol max_bound;
    symbol value_text;
    symbol init_value;
    node_list<rio_node> notes; ///< comments and exceptions given for this value in this execution
};

/// A node that comes from the results or hangs off a report node as a list item. Only the fields of the
/// node's nature carry meaning; the others are zero (and `indices` empty).
struct rio_node {
    rio_node *next;
    rio_node *parent; ///< the enclosing value node inside a value tree
    ddt_node *type; ///< the type descriptor a value node was built from; null for other natures
    rio_nature nature;
    std::int32_t key; ///< parameter position of a stub parameter tree; executions of a family record

    // N_RIO_COMMENT, N_RIO_REQUIREMENT, N_RIO_EXCEPTION (element records only)
    symbol text;
    // N_RIO_TERMINAL: executions 1 and 2
    exec_block exec[2];
    // N_RIO_RECORD
    rio_node *leading_part;
    node_list<rio_node> fields;
    // N_RIO_ARRAY_DESC
    rio_node *element; ///< first element of the element list, chained through next
    std::int32_t dimensions;
    std::int32_t whole_ok[2];
    std::int32_t writer_mark;
    // N_RIO_ARRAY_ELEM: `indices` gets max(1, max_array_dims) zero entries when the element is created
    // (the largest dimension count of the type table at that time); the first `dimensions` of them (of
    // the array) are the element's index values. Selecting an element with more indices than it has
    // slots enlarges it to their count.
    rio_node *value;
    std::int32_t used;
    std::vector<std::int32_t> indices;
    // N_RIO_REPEAT
    std::int32_t loop_id;
    std::int32_t iterations;
    rio_node *next_repeat;
    // N_RIO_EXCEPTION
    std::int32_t code;
    std::int32_t exec_code[2]; ///< per execution; -1 = none
};

/// A report node of `kind`, from the free list (the node released last) or newly allocated, with the
/// common fields null/0 and the kind's defaults: N_HEADER all_correct 1; N_SERVICE position unset,
/// all_correct 1; N_TEST position unset, durations -1.0, empty 1, correct 1; N_ELEMENT, N_ENVIRON, N_STUB
/// position unset; N_VARLINE type_index, position and number UNSET_POS, unreached 1; everything else 0.
/// A kind outside N_HEADER ... N_REPEAT is reported (warning DEBORDCASE "create_report_node") and the
/// node is still returned, with its kind and the common fields only.
[[nodiscard]] report_node *create_report_node(report_kind kind);

/// A result node of `nature`, built the same way: N_RIO_ARRAY_DESC writer_mark 1; N_RIO_ARRAY_ELEM
/// max(1, max_array_dims) zero indices; N_RIO_EXCEPTION code and both exec_code -1; everything else 0.
/// N_RIO_FREED or a nature outside N_RIO_COMMENT ... N_RIO_EXCEPTION is reported (warning DEBORDCASE
/// "create_rio_node") and the node is still returned, with its nature and the common fields only.
[[nodiscard]] rio_node *create_rio_node(rio_nature nature);

/// Puts the node on its free list with kind N_FREEDR (nature N_RIO_FREED); its children are not
/// released and its `next` is reused for the free list, so unlink it first. A null node or a node that
/// already carries the released mark, or the node released last (still at the front of the free list),
/// is refused with the warning ERRINTFCT "destroy_report_node" ("destroy_rio_node") and nothing changes.
void destroy_report_node(report_node *node);
void destroy_rio_node(rio_node *node);

/// Number of nodes waiting on each free list.
[[nodiscard]] std::size_t free_report_node_count();
[[nodiscard]] std::size_t free_rio_node_count();

/// Appends `node` (and whatever is chained behind it) at the end of `list`. A null node changes nothing.
/// The node must not be in the list already.
void append_node(node_list<report_node> &list, report_node *node);
void append_node(node_list<rio_node> &list, rio_node *node);

/// Inserts `node` into a list kept in ascending `key` order, before the first node whose key is not
/// smaller. Constant time when the key is above the last one. A null node changes nothing.
void insert_by_key(node_list<rio_node> &list, rio_node *node);

/// The first node with `key` in a list kept in ascending `key` order, or null. `predecessor` (when given)
/// receives the node before the one found; when none is found, the last node whose key is smaller (the
/// node to insert after), null for the front. Constant time when the key is above the last one.
[[nodiscard]] rio_node *find_by_key(const node_list<rio_node> &list, std::int32_t key, rio_node **predecessor);

/// The k-th node of the list counting from 1, or null when the list is shorter or k is below 1.
[[nodiscard]] report_node *kth_node(const node_list<report_node> &list, std::int32_t k);
[[nodiscard]] rio_node *kth_node(const node_list<rio_node> &list, std::int32_t k);

/// Appends a note of `nature` (N_RIO_COMMENT or N_RIO_REQUIREMENT) holding `text` to the results list
/// `source` of `owner` (0 the TDC, 1 and 2 the executions). Nothing for a null owner or a source
/// outside 0 ... 2.
void append_text_note(report_node *owner, int source, rio_nature nature, std::string_view text);

/// Appends a folded execution named `exec_name` to the test's collapsed list and counts it.
void append_collapsed_record(report_node *test, symbol exec_name);

/// Empties the test's collapsed list (count 0); its records are kept for reuse.
void release_collapsed_records(report_node *test);

/// Adds one failed execution named `exec_name` to the service's failed_tests: the last record counts it
/// when it carries the same name, else a record with count 1 is appended. A null service: nothing.
void append_failed_execution(report_node *service, symbol exec_name);

/// Empties the service's failed_tests; its records are kept for reuse. A null service: nothing.
void release_failed_records(report_node *service);
