#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Radozir");
    QMainWindow window;
    window.setWindowTitle("Radozir");
    window.show();
    return app.exec();
}
