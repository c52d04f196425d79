// Translation setup: the installation's translation files, loaded per prefix for the user's locale.
#pragma once

#include <QString>
#include <QStringList>

/// The user-visible translation of `source` (UTF-8) in `context`, with the translator `comment` (may be
/// null). The most recently installed translation file that knows the text answers; without one the
/// source text itself is returned.
QString translate(const char *context, const char *source, const char *comment = nullptr);

/// Requires KOVRINDIR (unset or empty: a fixed console text and exit 7). Then loads, for each prefix in
/// order, the file prefix + locale name from $KOVRINDIR/lib/locale and installs it when one was found.
/// A missing translation directory gives one uncounted warning line and the English texts.
/// Needs the application context to exist.
void load_translations(const QStringList &prefixes);
