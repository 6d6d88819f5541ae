// The tool's window. It reads no arguments and always exits with 0.

#include "app/Programa.h"

int main(int argc, char** argv)
{
    return executarPrograma(argc, argv);
}
