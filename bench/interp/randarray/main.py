def main():
    a = {}
    for i in range(1000000):
        a[i] = i * 3
    seed = 99
    total = 0
    for i in range(1000000):
        seed = (seed * 1103 + 12345) % 1000003
        total = (total + a[seed % 1000000]) % 1000000007
    return total


print(main())
