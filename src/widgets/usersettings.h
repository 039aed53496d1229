#pragma once

#include <memory>

class QSettings;

namespace forms {

// What a person chose in the module's windows and expects back next time (the preview's
// zoom and window size, a report's last line): per user, in the module's own settings
// file, never in the host's.
std::unique_ptr<QSettings> userSettings();

} // namespace forms
