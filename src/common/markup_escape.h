// Outside text (titles, names, file names, tag values) made safe to put into the mark-up of
// captions and list rows. Shared by the skin kit's mark-up and the models that build mark-up
// without widgets; any thread.
#pragma once

#include <QString>

// "<" becomes "<lt>" and ">" becomes "<gt>"; everything else stays.
QString EscapeMarkup(const QString& text);
