#include "FolioquestApp.h"

int main(int argc, char** argv)
{
    CFolioquestApp::PrepareProcess();
    CFolioquestApp app(argc, argv);
    return app.InitInstance();
}
