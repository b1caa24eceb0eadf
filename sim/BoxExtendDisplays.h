#pragma once

#include <QJsonArray>
#include <QJsonObject>

class BoxSimulator;

// The extension display receivers of the simulated box: the stored receivers and the ones it has
// found on the network (each {HWID, Name, IPv4, Online}), and the receive type (1 to 3).
// An add is answered at once and its outcome pushed on EDActionNotify as type 1 with the result
// of "edaddresult" {Result} (0 by default: the receiver is stored); renames push type 2, deletes
// type 3, and a discovery request pushes type 4 with the found receivers.
//
// State keys: "edstored" {EDList}; "eddiscovered" {EDList}; "edreceive" {ReceiveType};
// "edaddresult" {Result}. Error answers on demand through RefuseRequest.
void InstallExtendDisplayBehaviour(BoxSimulator* box);

// Test and picture set-ups: replace the stored or the discovered receivers.
void SetStoredReceivers(BoxSimulator* box, const QJsonArray& list);
void SetDiscoveredReceivers(BoxSimulator* box, const QJsonArray& list);
QJsonObject Receiver(const QString& hwid, const QString& name, const QString& ipv4, bool online);
