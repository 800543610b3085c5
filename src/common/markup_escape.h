// Outside text (titles, names, file names, tag values) made safe to put into the mark-up of
// captions and list rows. Shared by the skin kit's mark-up and the models that build mark-up
// without widgets; any thread.
#pragma once

#include <QString>

// "<" becomes "<lt>" and ">" becomes "<gt>"; everything else stays.
QString EscapeMarkup(const QString& text);

// A caption of the skin kit's buttons marks its access key with "&" and shows "&&" as one "&".
// Outside text goes onto a button through EscapeMnemonic ("R&B" becomes "R&&B"); StripMnemonic
// gives a caption as it reads, without the marks ("&Add" reads "Add", "R&&B" reads "R&B").
QString EscapeMnemonic(const QString& text);
QString StripMnemonic(const QString& caption);
