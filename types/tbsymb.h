// The interned string table: every kept text stored once and handled through a symbol.
#pragma once

#include <string_view>

/// A node of the table; symbols point to one.
struct symbol_node;

/// Equal texts give equal symbols; a null symbol means no text and reads as the empty text.
using symbol = const symbol_node *;

/// The symbol of `text`, creating its node on first use. The text is copied.
symbol intern(std::string_view text);

/// The symbol's NUL-terminated text; a static empty text for a null symbol. Valid until process exit.
const char *symbol_text(symbol s);
