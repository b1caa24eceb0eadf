#include "BoxNetwork.h"

#include <QJsonObject>

#include "BoxSimulator.h"

namespace {
const QString kState = QStringLiteral("network");
}  // namespace

void InstallNetworkBehaviour(BoxSimulator* box) {
    if (!box->State(kState).isEmpty()) return;
    const QJsonObject ap{{"Enable", true}, {"SSID", box->GetOptions().name}, {"APNameMode", 1}};
    box->SetState(kState, {{"APConfig", ap}}, false);
}

void SetAPNameMode(BoxSimulator* box, int mode) {
    QJsonObject state = box->State(kState);
    QJsonObject ap = state.value("APConfig").toObject();
    ap.insert("APNameMode", mode);
    state.insert("APConfig", ap);
    box->SetState(kState, state, false);
}
