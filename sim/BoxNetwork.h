#pragma once

class BoxSimulator;

// The network settings of the simulated box that the pages read.
//
// State key "network" {APConfig: {Enable, SSID, APNameMode}}: GetNetwork answers it as it stands.
// Name mode 0: the access point carries the box's name.
void InstallNetworkBehaviour(BoxSimulator* box);
// Sets the access point's name mode (0: it carries the box's name).
void SetAPNameMode(BoxSimulator* box, int mode);
