/*
 * Registers the pen record types with Qt's meta-type system and turns a failed import row's code
 * into its localized text.
 */
#include "api_pens.h"

#include "KRLocalization.h"

namespace {
// Text ids of the import's row codes, and of a code we do not know.
constexpr int kTextEmptyName = 90461;
constexpr int kTextBadPenId = 90462;
constexpr int kTextDuplicatePenId = 90463;
constexpr int kTextMissingColumns = 90464;
constexpr int kTextUnknownCode = 90465;

void RegisterPenRecords() {
    qRegisterMetaType<WQLBConfigModel>("WQLBConfigModel");
    qRegisterMetaType<WQLBDevice>("WQLBDevice");
}
}  // namespace
// Runs the registration when the QCoreApplication is created, so no caller has to do it before the
// types are looked up by name.
Q_CONSTRUCTOR_FUNCTION(RegisterPenRecords)

QString WQLBImportFailedResult::errorMessage(int code) {
    switch (code) {
        case kEmptyName: return kr::Text(kTextEmptyName);
        case kBadPenId: return kr::Text(kTextBadPenId);
        case kDuplicatePenId: return kr::Text(kTextDuplicatePenId);
        case kMissingColumns: return kr::Text(kTextMissingColumns);
        // The code goes into the text's placeholder, so that an unknown one can still be told
        // apart.
        default: return kr::Text(kTextUnknownCode).arg(code);
    }
}
