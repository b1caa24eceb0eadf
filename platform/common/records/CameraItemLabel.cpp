/*
 * Turns a camera's teacher or student label into localized text; another label gives an empty
 * string.
 */
#include "CameraItem.h"

#include "KRLocalization.h"

namespace {
constexpr int kTextTeacher = 1297;
constexpr int kTextStudent = 1296;
}  // namespace

QString CameraItem::LabelStr() const {
    switch (m_Label) {
    case LABEL_TEACHER: return kr::Text(kTextTeacher);
    case LABEL_STUDENT: return kr::Text(kTextStudent);
    default: return QString();
    }
}
