#include "app/kolmira_app.h"

kolmira::CKolmiraApp theApp;

int main(int argc, char** argv) { return platform::RunApplication(argc, argv); }
