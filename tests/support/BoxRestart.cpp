/*
 * Destroys the old box before building its successor from copied options, so the two never
 * coexist.
 */
#include "BoxRestart.h"

namespace shell {

bool RestartBox(std::unique_ptr<BoxSimulator>& box, QString* error) {
    if (!box) return false;
    const BoxSimulator::Options options = box->GetOptions();
    box.reset();
    box = std::make_unique<BoxSimulator>(options);
    return box->Start(error);
}

}  // namespace shell
