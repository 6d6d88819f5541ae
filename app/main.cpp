// The tool's window. It reads no arguments and exits with 0 (with 2 only
// after an error that nothing could catch: motor/ErroInterno.h).

#include "app/Programa.h"

int main(int argc, char** argv)
{
    return executarPrograma(argc, argv);
}
