#include "KLClassroomManager.h"

#include <QDebug>

void KLClassroomManager::ShowLoginWidget(int mode) {
    m_mode = mode;
    qDebug() << "[KLClassroomManager::ShowLoginWidget]" << mode;
}

void KLClassroomManager::LoadDepartments() { qDebug() << "[KLClassroomManager::LoadDepartments]"; }
void KLClassroomManager::LoadLessonList() { qDebug() << "[KLClassroomManager::LoadLessonList]"; }
void KLClassroomManager::LoadLessonDetail() { qDebug() << "[KLClassroomManager::LoadLessonDetail]"; }
