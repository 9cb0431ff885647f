#include "monitor/streampage.h"

#include "link/link.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

namespace rz
{

StreamPage::StreamPage(MonitorHost& host, const char* name, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QString::fromLatin1(name));
}

QByteArray StreamPage::label(int n) const
{
    return host_.labels()[n];
}

QByteArray StreamPage::labelOrDefault(int n, const QByteArray& builtIn) const
{
    return rz::labelOrDefault(label(n), builtIn);
}

bool StreamPage::written(const QByteArray& data)
{
    Link& l = link();
    return l.commWrite(l.comm, data) >= data.size();
}

void StreamPage::communicationFailed()
{
    host_.msgBox(label(56), label(47), mb::Ok | mb::IconError);
}

bool StreamPage::overTelnet() const
{
    return host_.link().comm.linkType == LinkLan;
}

} // namespace rz
