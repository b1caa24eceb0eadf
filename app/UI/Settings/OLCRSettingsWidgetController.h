#pragma once

#include "EmptySettingsWidgetController.h"

// The online-classroom page, or with inspection the inspection page.
class OLCRSettingsWidgetController : public EmptySettingsWidgetController {
    Q_OBJECT
public:
    explicit OLCRSettingsWidgetController(bool inspection) : m_inspection(inspection) {}
    bool IsInspection() const { return m_inspection; }

private:
    bool m_inspection = false;
};
