def main():
    a = [0] * 1000000
    for i in range(1000000):
        a[i] = i
    total = 0.0
    for v in a:
        total = total + v
    return total

print(main())
