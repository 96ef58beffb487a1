// The sonar lab's painting. Not drawn yet: the window stays white.
#include "sonar/sonar_lab.h"

#include "platform/dc.h"

bool CSonarLab::Draw(CDC& dc, const IntRect& client, bool metric, bool /*hovering*/, int /*mouseX*/,
                     int /*mouseY*/, const QImage* /*skin*/, int /*skinSize*/) {
    (void)dc;
    (void)client;
    m_metric = metric ? 1 : 0;
    return false;
}
