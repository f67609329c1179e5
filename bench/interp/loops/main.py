def main():
    s = 0
    for i in range(10000):
        for j in range(1000):
            s = s + (i * j) % 7
    return s

print(main())
