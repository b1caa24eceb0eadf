#pragma once

#include <QJsonObject>

class BoxSimulator;

// The display settings of the simulated box: the resolution lists of both outputs, the power
// policies (seconds; -1 among them), the states of the two HDMI inputs, the second HDMI output's
// switch and type.
//
// A display-info request answers the parts whose flags are 1. A display change answers one result
// per setting (1 taken, 0 untouched or refused) and reads the taken values back.
//
// State keys: "display" {Resolution, ResolutionList, Resolution2, Resolution2List, PowerPolicy,
// PowerPolicies, Input1Status, Input2Status, HDMI2OutputEnable, HDMI2OutputType};
// "displayrefuse" {Field: the request's value field to refuse ("PowerPolicy", "Resolution",
// "InputStatus", "Output2Enable", "Output2Type"), Reason: message sent with the refusal}.
void InstallDisplayBehaviour(BoxSimulator* box);

QJsonObject DisplayResolution(int width, int height, int rate);
