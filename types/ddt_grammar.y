/* The DDT grammar. Every token reaches the parser as an N__LEXNODE holding its text; a production
   turns one of its token nodes into what it builds, or builds a new node, and releases the token
   nodes it does not keep, so that later tokens reuse them.

   The parser stack holds 500 states. Lists are left-recursive, which keeps them flat on the stack,
   except the variant declarations of a type: that list is right-recursive and so stacks one state
   per declaration, and about 490 of them in one type exhaust the stack. Nesting of alternatives is
   bounded the same way. Both end like a syntax error. */

%require "3.8"
%define api.prefix {ddt}
%define api.token.prefix {DDT_}
%define api.pure full
%define parse.error simple
%expect 0

%code requires {
#include "types/ddt_build.h"
}

%code {
// Generated from types/ddt_grammar.y: edit that file.
#include "types/ddt_scanner.h"

#include <cstdio>
#include <cstring>

#define YYINITDEPTH 500
#define YYMAXDEPTH 500

namespace {

int ddtlex(DDTSTYPE *value)
{
    symbol text = nullptr;
    const int kind = ddt_next_token(&text);
    if (kind != 0) {
        value->node = create_ddt_node(N__LEXNODE);
        value->node->name = text;
    }
    return kind;
}

// Syntax errors and the exhausted stack ("memory exhausted") arrive here alike.
[[noreturn]] void ddterror(const char *) { report_ddt_syntax_error(); }

void release(ddt_node *node) { destroy_ddt_node(node); }

ddt_chain first_of(ddt_node *node) { return chain_append(ddt_chain{}, node); }

ddt_node *turn_into(ddt_node *node, ddt_kind kind)
{
    node->kind = kind;
    return node;
}

} // namespace
}

%union {
    ddt_node *node;
    ddt_chain chain;
}

%token <node> KW_ACCESS "0_ACCESS" KW_ARRAY "0_ARRAY" KW_BEGIN "0_BEGIN" KW_BOOLEAN "0_BOOLEAN"
%token <node> KW_CHAR "0_CHAR" KW_END "0_END" KW_ENUM "0_ENUM" KW_FLOAT "0_FLOAT"
%token <node> KW_INTEGER "0_INTEGER" KW_MAX_TYPE_NUMBER "0_MAX_TYPE_NUMBER"
%token <node> KW_MAX_VARIANT_NUMBER "0_MAX_VARIANT_NUMBER" KW_RANGE_STUB "0_RANGE_STUB" KW_OPT "0_OPT"
%token <node> KW_RECORD "0_RECORD" KW_TAGGED "0_TAGGED" KW_STRING "0_STRING" KW_VARIANT "0_VARIANT"
%token <node> KW_DERIVED "0_DERIVED" KW_TERMINAL "0_TERMINAL" KW_MODULAR "0_MODULAR" KW_TYPE "0_TYPE"
%token <node> KW_ENCRYPTION_KEY "0_ENCRYPTION_KEY" KW_PRIVATE "0_PRIVATE"
%token <node> NUMBER IDENT STRING_LIT CHAR_LIT DOTDOT
%token <node> '.' '<' '(' '+' '|' '&' '*' ')' ';' '-' '/' ',' '%' '[' ']' '>' ':' '#' '=' '^'

%type <node> signature type_def terminal enum integer bound modular float char access boolean string
%type <node> private derived tagged record component alternatives alternative choice tail_token
%type <chain> presence_list alternative_list choices enum_literals components array_numbers

%%

ddt_file
    : KW_BEGIN header type_decls trailer KW_END     { release($1); release($5); }
    ;

header
    : KW_ENCRYPTION_KEY signature KW_MAX_TYPE_NUMBER NUMBER KW_MAX_VARIANT_NUMBER NUMBER range_stub
        {
            begin_ddt_tables($2->name, ddt_number($4), ddt_number($6));
            release($1); release($2); release($3); release($4); release($5); release($6);
        }
    ;

range_stub
    : %empty
    | KW_RANGE_STUB NUMBER NUMBER                    { release($1); release($2); release($3); }
    ;

signature
    : IDENT
    | NUMBER
    ;

trailer
    : %empty
    | KW_ENCRYPTION_KEY signature                    { set_ddt_results_key($2->name); release($1); release($2); }
    ;

type_decls
    : %empty
    | type_decls type_decl
    ;

type_decl
    : KW_TYPE NUMBER IDENT type_def variant_decls KW_END
        {
            register_ddt_type(ddt_number($2), $3->name, $4);
            release($1); release($2); release($3); release($6);
        }
    ;

variant_decls
    : %empty
    | variant_decl variant_decls
    ;

variant_decl
    : KW_VARIANT NUMBER presence_list    { store_ddt_variant(ddt_number($2), $3.head); release($1); release($2); }
    | KW_VARIANT NUMBER alternatives     { store_ddt_variant(ddt_number($2), $3); release($1); release($2); }
    ;

presence_list
    : NUMBER ','                         { ddt_node *entry = number_choice($1); cast_variant_value(entry);
                                           $$ = first_of(entry); release($2); }
    | presence_list NUMBER ','           { ddt_node *entry = number_choice($2); cast_variant_value(entry);
                                           $$ = chain_append($1, entry); release($3); }
    ;

alternatives
    : '(' alternative_list ')'           { $$ = $2.head; release($1); release($3); }
    ;

alternative_list
    : alternative                        { $$ = first_of($1); }
    | alternative_list ',' alternative   { $$ = chain_append($1, $3); release($2); }
    ;

alternative
    : choices ':' NUMBER
        {
            $$ = turn_into($3, N__VARIANT);
            $$->low = $$->high = ddt_number($3);
            $$->choices = $1.head;
            release($2);
        }
    | choices alternatives
        {
            $$ = create_ddt_node(N__VARIANT);
            $$->choices = $1.head;
            $$->alternatives = $2;
        }
    ;

choices
    : choice                             { $$ = first_of($1); }
    | choices '|' choice                 { $$ = chain_append($1, $3); release($2); }
    ;

choice
    : IDENT
        {
            // Only "o" (others) is meant here; any other word is still taken as others.
            if (std::strcmp(symbol_text($1->name), "o") != 0)
                std::fputs("erreur\n", stdout);
            $$ = turn_into($1, N__VARIANT);
            $$->others = 1;
        }
    | NUMBER                             { $$ = number_choice($1); }
    | NUMBER '.' NUMBER
        {
            $$ = turn_into($1, N__VARIANT);
            $$->low = ddt_number($1);
            $$->high = ddt_number($3);
            release($2); release($3);
        }
    ;

type_def
    : KW_TERMINAL terminal               { $$ = $2; release($1); }
    | derived
    | tagged
    | record
    | KW_ARRAY array_numbers             { $$ = $1; set_array_type($1, $2); }
    ;

terminal
    : enum
    | integer
    | modular
    | float
    | char
    | access
    | boolean
    | string
    | private
    ;

enum
    : KW_ENUM NUMBER NUMBER enum_literals
        {
            $$ = $1;
            set_enum_type($1, ddt_number($2), ddt_number($3), $4);
            release($2); release($3);
        }
    ;

enum_literals
    : %empty                             { $$ = ddt_chain{}; }
    | enum_literals IDENT                { $$ = chain_append($1, $2); }
    | enum_literals CHAR_LIT             { $$ = chain_append($1, $2); }
    ;

integer
    : KW_INTEGER                         { $$ = turn_into($1, N__INT_TYPE); }
    | KW_INTEGER bound DOTDOT bound
        {
            $$ = turn_into($1, N__INT_TYPE);
            $2->next = $4;
            $$->range = $2;
            release($3);
        }
    ;

bound
    : NUMBER                             { $$ = $1; set_bound_value($1, symbol_text($1->name)); }
    ;

modular : KW_MODULAR tail                { $$ = turn_into($1, N__MODULAR_TYPE); } ;
float   : KW_FLOAT tail                  { $$ = turn_into($1, N__FLOAT_TYPE); } ;
char    : KW_CHAR tail                   { $$ = turn_into($1, N__CHAR_TYPE); } ;
boolean : KW_BOOLEAN tail                { $$ = turn_into($1, N__BOOLEAN_TYPE); } ;
string  : KW_STRING tail                 { $$ = turn_into($1, N__STRING_TYPE); } ;

access
    : KW_ACCESS NUMBER                   { $$ = turn_into($1, N__ACCESS_TYPE); $$->type_number = ddt_number($2);
                                           release($2); }
    ;

private
    : KW_PRIVATE tail                    { $$ = turn_into($1, N__PRIVATE); }
    | %empty                             { $$ = create_ddt_node(N__PRIVATE); }
    ;

derived
    : KW_DERIVED NUMBER tail             { $$ = turn_into($1, N__DERIVED_TYPE); $$->type_number = ddt_number($2);
                                           release($2); }
    ;

tagged
    : KW_TAGGED component components     { $$ = turn_into($1, N__RECORD); $$->leading_component = $2;
                                           $$->components = $3.head; }
    ;

record
    : KW_RECORD components               { $$ = turn_into($1, N__RECORD); $$->components = $2.head; }
    ;

components
    : %empty                             { $$ = ddt_chain{}; }
    | components component               { $$ = chain_append($1, $2); }
    ;

component
    : KW_OPT                             { $$ = turn_into($1, N__OPT); }
    | NUMBER IDENT                       { $$ = turn_into($2, N__FIELD); $$->type_number = ddt_number($1);
                                           release($1); }
    ;

array_numbers
    : NUMBER NUMBER                      { $$ = chain_append(first_of($1), $2); }
    | array_numbers NUMBER               { $$ = chain_append($1, $2); }
    ;

/* Whatever follows the keyword of these terminal types is accepted and dropped. */
tail
    : %empty
    | tail tail_token                    { release($2); }
    ;

tail_token
    : NUMBER | IDENT | STRING_LIT | CHAR_LIT | DOTDOT
    | '.' | '<' | '(' | '+' | '|' | '&' | '*' | ')' | ';' | '-' | '/' | ',' | '%' | '[' | ']' | '>' | ':'
    | '#' | '=' | '^'
    ;
