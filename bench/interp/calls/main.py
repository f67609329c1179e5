def mix(a, b, c):
    return a + b * 2 - c


def main():
    total = 0
    for i in range(5000000):
        total = mix(total, i, 3) % 1000000007
    return total


print(main())
