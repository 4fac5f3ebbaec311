// The environment checker's entry point.
int main()
{
    return 0;
}
