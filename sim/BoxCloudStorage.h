#pragma once

#include <QJsonObject>
#include <QString>

class BoxSimulator;

// The cloud-storage behaviour of the simulated box: it answers the listing, search, folder,
// rename, move, delete and usage requests from the cloud it was given (the box holds the cloud
// session; the program never sees a cloud credential). Without a cloud every such request is
// answered with kResultNoCloud.
void InstallCloudStorageBehaviour(BoxSimulator* box);

// Box results of the cloud-storage requests beside the cloud's own codes.
constexpr int kResultNoCloud = 20;          // no cloud configured, or its login failed
constexpr int kResultCloudUnreachable = 21; // the cloud gave no usable answer

// A cloud record as the box answers it (a CloudFileItem).
QJsonObject BoxCloudFileItem(const QJsonObject& cloudRecord);
